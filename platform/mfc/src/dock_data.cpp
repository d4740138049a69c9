// The data behind docking (afx_dock_data.h): bar lists, repositioning during a layout,
// scaling of saved positions, profile sections and the profile form of a dock layout record.
#include "afx_dock_data.h"

#include <cstdio>
#include <type_traits>

#include "afxext.h"

// ---- Bar list -----------------------------------------------------------------------------

CControlBar* KvDockBarList::GetBarAt(int nPos) const {
    Entry entry = GetAt(nPos);
    return (IsRowEnd(entry) || IsPlaceholder(entry)) ? nullptr : static_cast<CControlBar*>(entry);
}

int KvDockBarList::FindBar(const CControlBar* pBar, int nPosExclude) const {
    for (int nPos = 0; nPos < GetSize(); ++nPos)
        if (nPos != nPosExclude && pBar != nullptr && GetAt(nPos) == pBar) return nPos;
    return -1;
}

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

int KvDockBarList::GetRowStart(int nPos) const {
    while (nPos > 1 && !IsRowEnd(GetAt(nPos - 1))) --nPos;
    return nPos;
}

int KvDockBarList::GetRowEnd(int nPos) const {
    while (nPos < GetSize() && !IsRowEnd(GetAt(nPos))) ++nPos;
    return nPos;
}

int KvDockBarList::GetRowCount() const {
    int count = 0;
    for (int nPos = 1; nPos < GetSize(); ++nPos)
        if (IsRowEnd(GetAt(nPos))) ++count;
    return count;
}

void KvDockBarList::InsertAt(int nPos, Entry entry) {
    if (nPos < 1) nPos = 1;
    if (nPos > GetSize()) nPos = GetSize();
    m_entries.insert(m_entries.begin() + nPos, entry);
    // An entry put after the last row end starts a row of its own.
    if (!IsRowEnd(m_entries.back())) m_entries.push_back(nullptr);
}

void KvDockBarList::InsertRow(int nRowStart, Entry entry) {
    if (nRowStart < 1) nRowStart = 1;
    if (nRowStart > GetSize()) nRowStart = GetSize();
    m_entries.insert(m_entries.begin() + nRowStart, {entry, nullptr});
}

void KvDockBarList::ReplaceWithPlaceholder(int nPos, UINT nID) {
    if (nPos > 0 && nPos < GetSize() && !IsRowEnd(GetAt(nPos))) m_entries[static_cast<size_t>(nPos)] = Placeholder(nID);
}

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

void KvDockBarList::SetAt(int nPos, Entry entry) {
    if (nPos > 0 && nPos < GetSize() && !IsRowEnd(GetAt(nPos)) && !IsRowEnd(entry))
        m_entries[static_cast<size_t>(nPos)] = entry;
}

void KvDockBarList::RemoveEmptyRows() {
    for (size_t nPos = 1; nPos < m_entries.size();) {
        if (m_entries[nPos] == nullptr && m_entries[nPos - 1] == nullptr)
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(nPos));
        else
            ++nPos;
    }
    if (m_entries.back() != nullptr) m_entries.push_back(nullptr);
}

// ---- WM_SIZEPARENT ------------------------------------------------------------------------

void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
    if (lpLayout->hDWP == nullptr) return;  // a query, or a batch that failed
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                      lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
}

// ---- Scaling --------------------------------------------------------------------------------

namespace {

bool Scales(const KvDockLayoutScale& scale) {
    return scale.sizeSaved.cx > 0 && scale.sizeSaved.cy > 0 && scale.sizeNow.cx > 0 && scale.sizeNow.cy > 0 &&
           (scale.sizeSaved.cx != scale.sizeNow.cx || scale.sizeSaved.cy != scale.sizeNow.cy);
}

}  // namespace

POINT KvDockLayoutScale::ScalePoint(POINT pt) const {
    if (!Scales(*this)) return pt;
    return POINT{::MulDiv(pt.x, sizeNow.cx, sizeSaved.cx), ::MulDiv(pt.y, sizeNow.cy, sizeSaved.cy)};
}

RECT KvDockLayoutScale::ScaleRectPos(const RECT& rect) const {
    const POINT topLeft = ScalePoint(POINT{rect.left, rect.top});
    return RECT{topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left), topLeft.y + (rect.bottom - rect.top)};
}

// ---- Profile sections ----------------------------------------------------------------------

void KvProfileSection::Clear() {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString(m_name, nullptr, nullptr);
}

void KvProfileSection::WriteInt(LPCTSTR lpszKey, int nValue) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt(m_name, lpszKey, nValue);
}

int KvProfileSection::ReadInt(LPCTSTR lpszKey, int nDefault) const {
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt(m_name, lpszKey, nDefault)) : nDefault;
}

void KvProfileSection::WriteString(LPCTSTR lpszKey, LPCTSTR lpszValue) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString(m_name, lpszKey, lpszValue);
}

CString KvProfileSection::ReadString(LPCTSTR lpszKey, LPCTSTR lpszDefault) const {
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(m_name, lpszKey, lpszDefault) : CString(lpszDefault);
}

// ---- Profile form of a record ------------------------------------------------------------------

CString CControlBarInfo::SectionName(LPCTSTR lpszProfileName, int nIndex) {
    CString section;
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    return section;
}

namespace {

// A list longer than any dock bar could hold is damaged: only what fits is read.
const int kMostBarIDs = 4096;

CString BarKey(size_t nIndex) {
    CString key;
    key.Format("Bar#%u", static_cast<unsigned>(nIndex));
    return key;
}

}  // namespace

BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
    if (!AfxGetApp()) return FALSE;
    bool bHoldsBar = false;
    for (DWORD id : m_arrBarID)
        if (id != 0 && id <= 0xFFFF) bHoldsBar = true;
    if (m_bDockBar && !bHoldsBar) return FALSE;

    KvProfileSection section(SectionName(lpszProfileName, nIndex));
    // The section starts empty, so that keys of an earlier layout do not linger.
    section.Clear();
    ForEachField(*this, [&](const KvBarInfoField& field, auto& value) {
        if (field.part != KvBarInfoPart::Docking || m_bDocking) section.WriteInt(field.pszKey, static_cast<int>(value));
    });
    if (m_bDockBar) {
        section.WriteInt("Bars", static_cast<int>(m_arrBarID.size()));
        for (size_t i = 0; i < m_arrBarID.size(); ++i) section.WriteInt(BarKey(i), static_cast<int>(m_arrBarID[i]));
    }
    return TRUE;
}

BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) {
    if (!AfxGetApp()) return FALSE;
    const KvProfileSection section(SectionName(lpszProfileName, nIndex));
    if (section.ReadInt("BarID", -1) == -1) return FALSE;
    ForEachField(*this, [&](const KvBarInfoField& field, auto& value) {
        // The docking fields are there only for a bar that may dock (read before them).
        if (field.part == KvBarInfoPart::Docking && !m_bDocking) return;
        value = static_cast<std::remove_reference_t<decltype(value)>>(section.ReadInt(field.pszKey, field.nDefault));
    });
    const int nBars = section.ReadInt("Bars", 0);
    m_bDockBar = nBars > 0;
    m_arrBarID.clear();
    for (int i = 0; i < nBars && i < kMostBarIDs; ++i)
        m_arrBarID.push_back(static_cast<DWORD>(section.ReadInt(BarKey(static_cast<size_t>(i)), 0)));
    if (pDockState) ScalePositions(pDockState->GetScale());
    return TRUE;
}

void CControlBarInfo::ScalePositions(const KvDockLayoutScale& scale) {
    m_pointPos = scale.ScalePoint(m_pointPos);
    if (!m_bDocking) return;  // the docking fields were not loaded
    m_rectMRUDockPos = scale.ScaleRectPos(m_rectMRUDockPos);
    m_ptMRUFloatPos = scale.ScalePoint(m_ptMRUFloatPos);
}
