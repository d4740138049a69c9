// The panes of a status bar: the table in the bar's element array, their texts and their
// layout in the status control.
#include <new>
#include <vector>

#include "afxext.h"

// Keeps a status bar's panes as a table in the bar's raw element array and mirrors them into the
// status control. SetIndicators rebuilds the table and measures the texts, then UpdateAllPanes
// sends the pane edges and after them the waiting texts. SBPF_UPDATE marks a text the control has
// not received yet, and SetPaneText clears it when sending. The first pane with ID 0 stands in for
// the window's own text. Pointers from GetPane die with the next Reallocate.
AFX_STATUSPANE* KvStatusPanes::GetPane(int nIndex) const {
    // Indices come from callers (GetPaneInfo(5) on a bar of three panes): refused, never read
    // past the table.
    if (nIndex < 0 || nIndex >= GetCount()) AfxThrowInvalidArgException();
    return static_cast<AFX_STATUSPANE*>(m_pBar->m_pData) + nIndex;
}

// AllocElements frees and zeroes plain memory without running constructors or destructors, so the
// strings are destroyed before it and built in place after it. On failure the bar is left with an
// empty table.
BOOL KvStatusPanes::Reallocate(int nCount) {
    for (int i = 0; i < GetCount(); ++i) GetPane(i)->strText.~CString();
    if (!m_pBar->AllocElements(nCount, sizeof(AFX_STATUSPANE))) return FALSE;
    for (int i = 0; i < GetCount(); ++i) new (&GetPane(i)->strText) CString;
    return TRUE;
}

int KvStatusPanes::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetPane(i)->nID == nID) return i;
    return -1;
}

BOOL KvStatusPanes::SetIndicators(const UINT* lpIDArray, int nIDCount, const CRect& rectInside) {
    if (!Reallocate(nIDCount)) return FALSE;
    BOOL bResult = TRUE;
    // Without an ID array the panes stay zeroed, with no ID, text or measured width.
    if (lpIDArray) {
        // Widths are measured in the control's own font.
        HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(m_pBar->m_hWnd, WM_GETFONT, 0, 0));
        HDC hDC = ::GetDC(nullptr);
        HGDIOBJ hOldFont = hFont ? ::SelectObject(hDC, hFont) : nullptr;
        for (int i = 0; i < nIDCount; ++i) {
            AFX_STATUSPANE* pPane = GetPane(i);
            pPane->nFlags |= SBPF_UPDATE;
            pPane->nID = lpIDArray[i];
            if (pPane->nID == 0) {
                // An ID of 0 names no string to measure, so the pane gets a quarter of the screen
                // width: 480 on a screen 1920 wide.
                pPane->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0) pPane->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
                continue;
            }
            CString text;
            if (!text.LoadString(pPane->nID)) {
                // Stopping here leaves the later panes zeroed, yet the layout below still runs, so
                // FALSE does not mean the old panes were kept.
                bResult = FALSE;
                break;
            }
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(hDC, text, text.GetLength(), &size);
            pPane->cxText = size.cx;
            // Only stored for now; UpdateAllPanes sends it once the control knows its parts.
            if (!SetPaneText(i, text, FALSE)) {
                bResult = FALSE;
                break;
            }
        }
        if (hOldFont) ::SelectObject(hDC, hOldFont);
        ::ReleaseDC(nullptr, hDC);
    }
    UpdateAllPanes(TRUE, TRUE, rectInside);
    return bResult;
}

BOOL KvStatusPanes::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    AFX_STATUSPANE* pPane = GetPane(nIndex);
    const bool bSame = lpszNewText ? pPane->strText == lpszNewText : pPane->strText.IsEmpty();
    // An equal text is skipped only when nothing is waiting to be sent. A null text counts as
    // empty.
    if (!(pPane->nFlags & SBPF_UPDATE) && bSame) return TRUE;
    try {
        if (!bSame) pPane->strText = lpszNewText ? lpszNewText : "";
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (!bUpdate) {
        pPane->nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    // The message below packs the index and the style's low word into one parameter, so a new
    // style reaches the control only along with a text.
    pPane->nFlags &= ~SBPF_UPDATE;
    // A disabled pane keeps its text but shows none.
    LPCTSTR lpszShown = (pPane->nStyle & SBPS_DISABLED) ? nullptr : static_cast<LPCTSTR>(pPane->strText);
    ::SendMessageA(m_pBar->m_hWnd, SB_SETTEXTA, static_cast<WPARAM>(nIndex) | (pPane->nStyle & 0xFFFF),
                   reinterpret_cast<LPARAM>(lpszShown));
    return TRUE;
}

// TRUE is returned only when the stretch bit flipped, which tells the caller that the pane edges
// need a new layout.
BOOL KvStatusPanes::SetPaneStyle(int nIndex, UINT nStyle) {
    AFX_STATUSPANE* pPane = GetPane(nIndex);
    if (pPane->nStyle == nStyle) return FALSE;
    const bool bStretchChanged = ((pPane->nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    pPane->nStyle = nStyle;
    if (bStretchChanged) return TRUE;
    // The style travels with the text: send it again.
    pPane->nFlags |= SBPF_UPDATE;
    // The text itself is unchanged; the flag set above is what carries it past the early return in
    // SetPaneText.
    const CString text = pPane->strText;
    SetPaneText(nIndex, text, TRUE);
    return FALSE;
}

void KvStatusPanes::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText, const CRect& rectInside) {
    const int nCount = GetCount();
    if (bUpdateRects) {
        int borders[3] = {0, 0, 0};  // horizontal, vertical, between panes
        ::SendMessageA(m_pBar->m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        // What the panes leave of the width goes to the stretching ones; the last of them
        // gets the remainder of the division.
        int nSpare = rectInside.Width() + borders[2];
        int nStretching = 0;
        for (int i = 0; i < nCount; ++i) {
            nSpare -= GetPane(i)->cxText + kPaneBorder + borders[2];
            if (GetPane(i)->nStyle & SBPS_STRETCH) ++nStretching;
        }
        std::vector<int> rights(static_cast<size_t>(nCount > 0 ? nCount : 1));
        int nRight = borders[0];
        for (int i = 0; i < nCount; ++i) {
            const AFX_STATUSPANE* pPane = GetPane(i);
            nRight += pPane->cxText + kPaneBorder;
            if ((pPane->nStyle & SBPS_STRETCH) && nSpare > 0) {
                // Dividing by the panes still to come spreads the rounding: 100 over three gives
                // 33, 33 and 34. A spare of zero or less leaves the panes at their own widths.
                const int nShare = nSpare / nStretching;
                nRight += nShare;
                nSpare -= nShare;
                --nStretching;
            }
            rights[static_cast<size_t>(i)] = nRight;
            nRight += borders[2];
        }
        ::SendMessageA(m_pBar->m_hWnd, SB_SETPARTS, static_cast<WPARAM>(nCount), reinterpret_cast<LPARAM>(rights.data()));
    }
    if (bUpdateText) {
        for (int i = 0; i < nCount; ++i) {
            if (!(GetPane(i)->nFlags & SBPF_UPDATE)) continue;
            const CString text = GetPane(i)->strText;
            SetPaneText(i, text, TRUE);
        }
    }
}

// The result counts the terminator: "Ready" with room for 4 is cut to "Rea" and returns 4. With no
// pane of ID 0 the buffer gets an empty string and the result is 1.
LRESULT KvStatusPanes::GetText(WPARAM nMax, LPTSTR lpszText) const {
    if (nMax == 0 || !lpszText) return 0;
    int nLength = 0;
    const int nIndex = CommandToIndex(0);
    if (nIndex >= 0) {
        const CString& text = GetPane(nIndex)->strText;
        nLength = text.GetLength();
        if (static_cast<WPARAM>(nLength) > nMax - 1) nLength = static_cast<int>(nMax - 1);
        memcpy(lpszText, static_cast<LPCTSTR>(text), static_cast<size_t>(nLength));
    }
    lpszText[nLength] = '\0';
    return nLength + 1;
}

LRESULT KvStatusPanes::GetTextLength() const {
    const int nIndex = CommandToIndex(0);
    return nIndex >= 0 ? GetPane(nIndex)->strText.GetLength() : 0;
}

// Gives 0 on success and -1 when there is no pane of ID 0 or the text could not be stored.
LRESULT KvStatusPanes::SetText(LPCTSTR lpszText) {
    const int nIndex = CommandToIndex(0);
    if (nIndex < 0) return -1;
    return SetPaneText(nIndex, lpszText, TRUE) ? 0 : -1;
}
