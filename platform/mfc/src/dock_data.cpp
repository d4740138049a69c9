// The data behind docking (afx_dock_data.h): bar lists, repositioning during a layout,
// scaling of saved positions, and the profile form of a dock layout record.
#include "afx_dock_data.h"

#include <cstdio>

#include "afxwin.h"

// ---- Bar list -----------------------------------------------------------------------------

CControlBar* KvDockBarList::GetBarAt(int nPos) const {
    // An entry is one of three things: a null row end, a placeholder or a pointer to a bar. The
    // cast holds only once the first two are ruled out, so code that wants a bar goes through here
    // rather than casting GetAt itself.
    Entry entry = GetAt(nPos);
    return (IsRowEnd(entry) || IsPlaceholder(entry)) ? nullptr : static_cast<CControlBar*>(entry);
}

// A null pBar gives -1. Without that test it would match the first row end, which is stored as
// null too. nPosExclude lets a caller who knows one position of a bar ask whether it stands
// anywhere else.
int KvDockBarList::FindBar(const CControlBar* pBar, int nPosExclude) const {
    for (int nPos = 0; nPos < GetSize(); ++nPos)
        if (nPos != nPosExclude && pBar != nullptr && GetAt(nPos) == pBar) return nPos;
    return -1;
}

// Only the low 16 bits of nID take part, so 0x1E81B and 0xE81B find the same entry. The first
// match wins.
int KvDockBarList::FindPlaceholder(UINT nID) const {
    for (int nPos = 0; nPos < GetSize(); ++nPos)
        if (IsPlaceholder(GetAt(nPos)) && PlaceholderId(GetAt(nPos)) == (nID & 0xFFFF)) return nPos;
    return -1;
}

int KvDockBarList::GetDockedCount() const {
    int count = 0;
    for (int nPos = 0; nPos < GetSize(); ++nPos)
        if (GetBarAt(nPos)) ++count;
    return count;
}

// Position 0 holds a leading row end, so the walk back stops at 1. In {null, A, B, null, C, null},
// position 2 gives 1 and position 4 gives 4. A row end belongs to the row it closes, so position 3
// gives 1.
int KvDockBarList::GetRowStart(int nPos) const {
    while (nPos > 1 && !IsRowEnd(GetAt(nPos - 1))) --nPos;
    return nPos;
}

// Gives the position of the null that closes the row, or nPos itself when it is already on one. In
// {null, A, B, null}, position 1 gives 3.
int KvDockBarList::GetRowEnd(int nPos) const {
    while (nPos < GetSize() && !IsRowEnd(GetAt(nPos))) ++nPos;
    return nPos;
}

int KvDockBarList::GetRowCount() const {
    int count = 0;
    // Counting starts at 1 because the null at position 0 closes no row: {null, A, null, B, null}
    // has two rows.
    for (int nPos = 1; nPos < GetSize(); ++nPos)
        if (IsRowEnd(GetAt(nPos))) ++count;
    return count;
}

// Position 0 is never displaced. Inserting at a row end adds to the end of that row, while
// inserting past the last one opens a new row: B at 3 in {null, A, null} gives {null, A, null, B,
// null}.
void KvDockBarList::InsertAt(int nPos, Entry entry) {
    if (nPos < 1) nPos = 1;
    if (nPos > GetSize()) nPos = GetSize();
    m_entries.insert(m_entries.begin() + nPos, entry);
    // An entry put after the last row end starts a row of its own.
    if (!IsRowEnd(m_entries.back())) m_entries.push_back(nullptr);
}

// The entry and its own row end go in together, so nRowStart should be the start of a row. Inside
// a row it splits that row: X at 2 in {null, A, B, null} gives {null, A, X, null, B, null}.
void KvDockBarList::InsertRow(int nRowStart, Entry entry) {
    if (nRowStart < 1) nRowStart = 1;
    if (nRowStart > GetSize()) nRowStart = GetSize();
    m_entries.insert(m_entries.begin() + nRowStart, {entry, nullptr});
}

// The slot stays occupied, so no position shifts and the row survives even if this was its last
// bar. Row ends and positions out of range are left alone.
void KvDockBarList::ReplaceWithPlaceholder(int nPos, UINT nID) {
    if (nPos > 0 && nPos < GetSize() && !IsRowEnd(GetAt(nPos))) m_entries[static_cast<size_t>(nPos)] = Placeholder(nID);
}

// Later positions shift down by one, or by two when the row goes as well. Removing 1 from {null,
// A, null, B, null} first leaves two nulls side by side, then {null, B, null}. Row ends cannot be
// removed directly.
void KvDockBarList::RemoveAt(int nPos) {
    if (nPos < 1 || nPos >= GetSize() || IsRowEnd(GetAt(nPos))) return;
    m_entries.erase(m_entries.begin() + nPos);
    // The row is empty when its end now follows the end of the row before (or position 0).
    if (IsRowEnd(GetAt(nPos - 1)) && nPos < GetSize() && IsRowEnd(GetAt(nPos))) m_entries.erase(m_entries.begin() + nPos);
}

BOOL KvDockBarList::RemovePlaceholder(UINT nID) {
    const int nPos = FindPlaceholder(nID);
    if (nPos < 0) return FALSE;
    RemoveAt(nPos);
    return TRUE;
}

// ---- WM_SIZEPARENT ------------------------------------------------------------------------

void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
    if (lpLayout->hDWP == nullptr) return;  // a query, or a batch that failed
    // DeferWindowPos may return a different handle, and returns null on failure. Storing the
    // result keeps the batch valid and makes later calls stop at the test above.
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                      lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
}

// ---- Scaling --------------------------------------------------------------------------------

namespace {

// Scaling needs two known sizes that differ. The tests for positive values also keep a zero
// divisor away from MulDiv, so a saved size of 0 by 0 means that positions are taken as they are.
bool Scales(const KvDockLayoutScale& scale) {
    return scale.sizeSaved.cx > 0 && scale.sizeSaved.cy > 0 && scale.sizeNow.cx > 0 && scale.sizeNow.cy > 0 &&
           (scale.sizeSaved.cx != scale.sizeNow.cx || scale.sizeSaved.cy != scale.sizeNow.cy);
}

}  // namespace

// Each axis scales by its own ratio, and MulDiv rounds to the nearest integer. From 1024 to 1280
// wide, x = 101 becomes 126 (126.25 before rounding).
POINT KvDockLayoutScale::ScalePoint(POINT pt) const {
    if (!Scales(*this)) return pt;
    return POINT{::MulDiv(pt.x, sizeNow.cx, sizeSaved.cx), ::MulDiv(pt.y, sizeNow.cy, sizeSaved.cy)};
}

// Only the top left corner scales; width and height stay as saved. From 800x600 to 1600x1200,
// {100, 50, 300, 80} becomes {200, 100, 400, 130}.
RECT KvDockLayoutScale::ScaleRectPos(const RECT& rect) const {
    const POINT topLeft = ScalePoint(POINT{rect.left, rect.top});
    return RECT{topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left), topLeft.y + (rect.bottom - rect.top)};
}

// ---- Profile form of a record ------------------------------------------------------------------

CString CControlBarInfo::SectionName(LPCTSTR lpszProfileName, int nIndex) {
    CString section;
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    return section;
}

namespace {

// One integer key of a record's section.
class Section {
public:
    Section(CWinApp* pApp, const CString& name) : m_pApp(pApp), m_name(name) {}
    void Write(LPCTSTR key, int value) { m_pApp->WriteProfileInt(m_name, key, value); }
    // GetProfileInt returns an unsigned value; the cast brings back negative numbers such as a
    // position of -1.
    int Read(LPCTSTR key, int nDefault) { return static_cast<int>(m_pApp->GetProfileInt(m_name, key, nDefault)); }

private:
    CWinApp* m_pApp;
    CString m_name;
};

}  // namespace

BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return FALSE;
    bool bHoldsBar = false;
    for (DWORD id : m_arrBarID)
        if (id != 0 && id <= 0xFFFF) bHoldsBar = true;
    // A dock bar whose list has only zeros and IDs above 0xFFFF is declined before anything is
    // written. The FALSE tells CDockState::SaveState to give the index to the next record.
    if (m_bDockBar && !bHoldsBar) return FALSE;

    const CString name = SectionName(lpszProfileName, nIndex);
    // The section starts empty, so that keys of an earlier layout do not linger.
    pApp->WriteProfileString(name, nullptr, nullptr);
    Section section(pApp, name);
    // LoadState takes a missing BarID to mean that there is no record, so this key is written for
    // each saved record.
    section.Write("BarID", static_cast<int>(m_nBarID));
    section.Write("Visible", m_bVisible);
    section.Write("Floating", m_bFloating);
    section.Write("Horz", m_bHorz);
    section.Write("XPos", m_pointPos.x);
    section.Write("YPos", m_pointPos.y);
    section.Write("MRUWidth", static_cast<int>(m_nMRUWidth));
    section.Write("Docking", m_bDocking);
    if (m_bDocking) {
        section.Write("MRUDockID", static_cast<int>(m_uMRUDockID));
        section.Write("MRUDockLeftPos", m_rectMRUDockPos.left);
        section.Write("MRUDockTopPos", m_rectMRUDockPos.top);
        section.Write("MRUDockRightPos", m_rectMRUDockPos.right);
        section.Write("MRUDockBottomPos", m_rectMRUDockPos.bottom);
        section.Write("MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
        section.Write("MRUFloatXPos", m_ptMRUFloatPos.x);
        section.Write("MRUFloatYPos", m_ptMRUFloatPos.y);
    }
    if (m_bDockBar) {
        section.Write("Bars", static_cast<int>(m_arrBarID.size()));
        for (size_t i = 0; i < m_arrBarID.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Bar#%u", static_cast<unsigned>(i));
            section.Write(key, static_cast<int>(m_arrBarID[i]));
        }
    }
    return TRUE;
}

BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, const KvDockLayoutScale* pScale) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return FALSE;
    Section section(pApp, SectionName(lpszProfileName, nIndex));
    const int nNoBar = -1;
    const int nBarID = section.Read("BarID", nNoBar);
    // Nothing has been assigned yet, so a missing section leaves the record as it was.
    if (nBarID == nNoBar) return FALSE;
    // This has to live as long as the function, since scale may refer to it.
    const KvDockLayoutScale none;
    const KvDockLayoutScale& scale = pScale ? *pScale : none;

    m_nBarID = static_cast<UINT>(nBarID);
    m_bVisible = section.Read("Visible", TRUE);
    m_bFloating = section.Read("Floating", FALSE);
    m_bHorz = section.Read("Horz", TRUE);
    m_pointPos = scale.ScalePoint(POINT{section.Read("XPos", -1), section.Read("YPos", -1)});
    m_nMRUWidth = static_cast<UINT>(section.Read("MRUWidth", 32767));
    m_bDocking = section.Read("Docking", FALSE);
    // The section holds these keys only for a docking record. Otherwise the members keep the
    // values they had.
    if (m_bDocking) {
        m_uMRUDockID = static_cast<UINT>(section.Read("MRUDockID", 0));
        const RECT saved = {section.Read("MRUDockLeftPos", 0), section.Read("MRUDockTopPos", 0),
                            section.Read("MRUDockRightPos", 0), section.Read("MRUDockBottomPos", 0)};
        m_rectMRUDockPos = scale.ScaleRectPos(saved);
        m_dwMRUFloatStyle = static_cast<DWORD>(section.Read("MRUFloatStyle", 0));
        m_ptMRUFloatPos = scale.ScalePoint(POINT{section.Read("MRUFloatXPos", -1), section.Read("MRUFloatYPos", -1)});
    }
    const int nBars = section.Read("Bars", 0);
    // Whether this is a dock bar is not stored as such: SaveState writes Bars only for one, so a
    // missing key reads as 0 and gives FALSE.
    m_bDockBar = nBars > 0;
    m_arrBarID.clear();
    // A list longer than any dock bar could hold is damaged: only what fits is read.
    const int kMostBars = 4096;
    for (int i = 0; i < nBars && i < kMostBars; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Bar#%d", i);
        // A missing key still adds a 0, so the entries after it keep their positions.
        m_arrBarID.push_back(static_cast<DWORD>(section.Read(key, 0)));
    }
    return TRUE;
}
