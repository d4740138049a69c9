// DTKDockBar's docking: at a point, back at a placeholder, at a column and row, and removal
// that leaves a placeholder.
#include <algorithm>

#include "dtk_aux_data.h"
#include "dtk_dock_bar.h"
#include <afx_window_handles.h>

namespace {

// The ID is cut to 16 bits, and both removal and re-docking use it as the key of the bar's
// placeholder, so the two must get it from here.
UINT BarIDOf(const CControlBar* pBar) { return static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) & 0xFFFF; }

CPoint MiddleOf(const CRect& rect) {
    return CPoint((rect.right - rect.left) / 2 + rect.left, (rect.bottom - rect.top) / 2 + rect.top);
}

}  // namespace

void DTKDockBar::TakeStyle(CControlBar* pBar) { TakeBarStyle(pBar); }

// RemoveControlBar is not virtual, so the cast picks the toolkit's version. A plain framework dock
// bar gets its own version, which has one argument more.
BOOL DTKDockBar::RemoveFromDockBar(CDockBar* pDockBar, CControlBar* pBar, int nPosExclude) {
    if (DTKDockBar* pToolkitDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pDockBar))
        return pToolkitDockBar->RemoveControlBar(pBar, nPosExclude);
    return pDockBar->CDockBar::RemoveControlBar(pBar, nPosExclude, 0);
}

// Call this after the bar has its new entry and while m_pDockBar still names the old dock bar. If
// both are this one, the list holds the bar twice for a moment, and nNewPos keeps the removal off
// the new entry. For another dock bar the position means nothing, so -1 is passed.
BOOL DTKDockBar::AdoptBar(CControlBar* pBar, int nNewPos) {
    if (KvGetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    if (!pOldDockBar) return FALSE;
    return RemoveFromDockBar(pOldDockBar, pBar, pOldDockBar == this ? nNewPos : -1);
}

void DTKDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    CRect rect;
    CPoint ptMid;
    if (lpRect) {
        rect = *lpRect;
        ScreenToClient(&rect);
        ptMid = MiddleOf(rect);
    }
    if (pBar->m_pDockBar == this) {
        // Already here: nothing moves when the place asked for is its own.
        if (IsOneDirection(pBar)) {
            // A one-direction bar is compared by its rectangle alone. Without a rectangle it stays
            // where it is.
            if (!lpRect || rectBar == *lpRect) return;
        } else if (lpRect) {
            if (rectBar == *lpRect) return;
            const int nNow = FindBar(pBar);
            const int nAsked = QueryInsertPosition(ptMid);
            // Putting a bar right before or right after itself changes no order: for a bar at 3,
            // both 3 and 4 mean it stays.
            if (nAsked == nNow || nAsked == nNow + 1) return;
        }
    }
    // The bar is moved with SWP_NOREDRAW below, so the area it leaves has to be invalidated here,
    // in the old dock bar's coordinates.
    if (pBar->m_pDockBar && pBar->m_pDockBar->m_hWnd) {
        CRect rectOld(rectBar);
        pBar->m_pDockBar->ScreenToClient(&rectOld);
        pBar->m_pDockBar->InvalidateRect(&rectOld, TRUE);
    }
    TakeStyle(pBar);
    const DTKAuxData aux = DTKGetAuxData();
    int nPos;
    const UINT nFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;  // the next layout gives the size
    if (!lpRect) {
        // The new last row ends with its null, so the bar itself is the last entry but one: in a
        // list of 7 entries it is at 5.
        m_arrBars.InsertRow(m_arrBars.GetSize(), pBar);
        nPos = m_arrBars.GetSize() - 2;
        pBar->SetWindowPos(nullptr, -aux.cxBorder2, -aux.cyBorder2, 0, 0, nFlags);
    } else {
        nPos = InsertAtPoint(pBar, rect, ptMid);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, nFlags);
    }
    // The removal needs the position just inserted and the old m_pDockBar, so it comes after the
    // insertion and before the assignment.
    AdoptBar(pBar, nPos);
    pBar->m_pDockBar = this;
    // A move within this dock bar has just turned the old entry into a placeholder. It is dropped,
    // since the bar now has a place of its own.
    RemovePlaceHolder(pBar);
    DelayLayoutOfFrame();
}

void DTKDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect)) return;
    TakeStyle(pBar);
    // The placeholder keeps the bar's place: the bar takes it back.
    int nPos = m_arrBars.FindPlaceholder(BarIDOf(pBar));
    // Position 0 is the row end before the first row, so a usable placeholder lies above it. A bar
    // without one gets -1 and is inserted as a new entry below.
    if (nPos > 0)
        m_arrBars.SetAt(nPos, pBar);
    else
        nPos = -1;
    const DTKAuxData aux = DTKGetAuxData();
    BOOL bVisible = pBar->IsWindowVisible();
    if (!lpRect) {
        if (nPos < 1) {
            m_arrBars.InsertRow(m_arrBars.GetSize(), pBar);
            nPos = m_arrBars.GetSize() - 2;
        }
        pBar->SetWindowPos(nullptr, -aux.cxBorder2, -aux.cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (bVisible ? SWP_HIDEWINDOW : 0));
    } else {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        if (nPos < 1) nPos = InsertAtPoint(pBar, rect, MiddleOf(rect));
        bVisible = bVisible || pBar->IsWindowVisible();
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | (bVisible ? SWP_HIDEWINDOW : 0));
    }
    // Hidden while it moved; the next layout shows it again where it belongs.
    if (bVisible) pBar->DelayShow(TRUE);
    if (KvGetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
    if (CDockBar* pOldDockBar = pBar->m_pDockBar) {
        // TRUE means the floating frame was destroyed, and the old dock bar with it, so its
        // placeholder may be dropped only on FALSE.
        const BOOL bFrameGone = RemoveFromDockBar(pOldDockBar, pBar, pOldDockBar == this ? nPos : -1);
        if (!bFrameGone) pOldDockBar->RemovePlaceHolder(pBar);
    }
    pBar->m_pDockBar = this;
    DelayLayoutOfFrame();
    // This is set after the removal above, because RemoveControlBar clears m_pLastDockedBar when
    // it names the bar being removed. The next layout hands it to NormalizeRowShares as the fixed
    // bar.
    m_pLastDockedBar = pBar;
}

void DTKDockBar::DockControlBarAt(CControlBar* pBar, int nColumn, int nRow) {
    TakeStyle(pBar);
    const int nPos = InsertAtRowColumn(pBar, nColumn, nRow);
    AdoptBar(pBar, nPos);
    pBar->m_pDockBar = this;
    RemovePlaceHolder(pBar);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
    DelayLayoutOfFrame();
}

// Rows and columns count from 0, and hidden bars take no column. r starts at -1 because the null
// at position 0 opens row 0. In null, A, B, null, column 1 of row 0 stops at B and the bar goes
// before it; column 5 stops at the closing null and the bar ends the row.
int DTKDockBar::InsertAtRowColumn(CControlBar* pBar, int nColumn, int nRow) {
    AddChangedBar(pBar);
    int r = -1;
    int c = 0;
    int nPos = 0;
    for (; nPos < m_arrBars.GetSize(); ++nPos) {
        KvDockBarList::Entry entry = m_arrBars.GetAt(nPos);
        if (KvDockBarList::IsRowEnd(entry)) {
            if (r == nRow) break;  // the end of the row asked for
            c = 0;
            ++r;
            continue;
        }
        CControlBar* pOther = GetDockedControlBar(nPos);
        if (!pOther || !pOther->IsVisible()) continue;
        if (c == nColumn && r == nRow) break;
        ++c;
    }
    // After null, A, null the walk ends with r at 1. Asking for row 3 appends two nulls, and the
    // bar then goes in at position 5.
    if (nPos >= m_arrBars.GetSize() && r < nRow) {
        // Rows in between stay empty.
        for (int i = r; i < nRow; ++i) m_arrBars.Append(nullptr);
        nPos = m_arrBars.GetSize();
    }
    MarkChangedAt(nPos);
    m_arrBars.InsertAt(nPos, pBar);  // a new last entry gets its row end
    return nPos;
}

// rect and ptMid are in client coordinates. The point across the rows picks the row, and the
// leading edge of rect picks the place in it. With a border of 2, a row 26 thick adds 24 to total.
// At position 0 no thickness has been gathered yet, so total is -2 and only a midpoint below that
// opens a new first row.
int DTKDockBar::InsertAtPoint(CControlBar* pBar, const CRect& rect, CPoint ptMid) {
    AddChangedBar(pBar);
    const BOOL bHorz = IsHorzDockBar();
    const int cyBorder2 = DTKGetAuxData().cyBorder2;
    int a = 0;       // the bar goes after this position
    int t = 0;       // the running row's thickness
    int total = 0;   // where the rows so far end
    for (int p = 0; p < m_arrBars.GetSize(); ++p) {
        CControlBar* pOther = GetDockedControlBar(p);
        if (pOther && pOther->IsVisible()) {
            CRect rectOther;
            pOther->GetWindowRect(&rectOther);
            ScreenToClient(&rectOther);
            t = std::max<int>(t, bHorz ? rectOther.Height() : rectOther.Width() - 1);
            if (bHorz ? rect.left > rectOther.left : rect.top > rectOther.top) a = p;
            continue;
        }
        // Anything else closes the running row.
        total += t - cyBorder2;
        t = 0;
        if ((bHorz ? ptMid.y : ptMid.x) < total) {
            MarkChangedAt(a + 1);
            if (p == 0) {
                // Before the first row: a new first row.
                MarkFarSide(a + 1);
                // The null goes in first and the bar then pushes it back, giving null, bar, null
                // and the old first row.
                m_arrBars.InsertAt(a + 1, nullptr);
                m_bLayoutChanged = TRUE;
            }
            m_arrBars.InsertAt(a + 1, pBar);
            return a + 1;
        }
        a = p;
    }
    // Beyond the last row: a new row after it.
    MarkFarSide(a + 1);
    m_arrBars.InsertAt(a + 1, nullptr);
    m_arrBars.InsertAt(a + 1, pBar);
    m_bLayoutChanged = TRUE;
    return a + 1;
}

// Unlike in InsertAtPoint, visible bars do not move a, so the place along the row has no effect:
// the result is the position after the last entry that is not a visible bar. A midpoint before the
// first row gives 0, a position no bar can hold.
int DTKDockBar::QueryInsertPosition(CPoint ptMid) {
    const BOOL bHorz = IsHorzDockBar();
    const int cyBorder2 = DTKGetAuxData().cyBorder2;
    int a = 0, t = 0, total = 0;
    for (int p = 0; p < m_arrBars.GetSize(); ++p) {
        CControlBar* pOther = GetDockedControlBar(p);
        if (pOther && pOther->IsVisible()) {
            CRect rectOther;
            pOther->GetWindowRect(&rectOther);
            ScreenToClient(&rectOther);
            t = std::max<int>(t, bHorz ? rectOther.Height() : rectOther.Width() - 1);
            continue;
        }
        total += t - cyBorder2;
        t = 0;
        if ((bHorz ? ptMid.y : ptMid.x) < total) return p == 0 ? 0 : a + 1;
        a = p;
    }
    return a + 1;
}

BOOL DTKDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude) {
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos > 0) {
        // A bar alone in its row takes the row along: the rows beyond it move.
        const int nRowStart = m_arrBars.GetRowStart(nPos);
        const int nRowEnd = m_arrBars.GetRowEnd(nPos);
        bool bAlone = true;
        // Hidden bars count as company too, and so does a second entry of this same bar when it
        // has just been inserted again in its own row.
        for (int p = nRowStart; p < nRowEnd; ++p)
            if (p != nPos && GetDockedControlBar(p)) bAlone = false;
        if (bAlone) {
            MarkFarSide(nPos);
            m_bLayoutChanged = TRUE;
        }
        // Its place is kept for it, once.
        const UINT nID = BarIDOf(pBar);
        // A second placeholder with the same ID would make the bar's place ambiguous, so the entry
        // then simply goes.
        if (m_arrBars.FindPlaceholder(nID) >= 0)
            m_arrBars.RemoveAt(nPos);
        else
            m_arrBars.ReplaceWithPlaceholder(nPos, nID);
    }
    // Both members hold plain pointers that a later paint or layout would follow, so they are
    // cleared even if the bar was not found in the list.
    m_arrChangedBars.erase(std::remove(m_arrChangedBars.begin(), m_arrChangedBars.end(), pBar), m_arrChangedBars.end());
    if (m_pLastDockedBar == pBar) m_pLastDockedBar = nullptr;

    // A bar on its way out (its drag context gone) changes nothing more.
    if (!pBar->m_pDockContext) return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    if (!pFrame) return FALSE;
    // From here a floating dock bar has no visible bar left. With one hidden bar remaining the
    // frame is only hidden; with none it is destroyed.
    if (!m_bFloating || GetDockedVisibleCount() > 0) {
        DelayLayoutOfFrame();
        return FALSE;
    }
    if (GetDockedCount() == 0) {
        // The frame takes this dock bar along, so no member is touched after this call, and TRUE
        // tells the caller to keep off it as well.
        pFrame->DestroyWindow();
        return TRUE;
    }
    pFrame->ShowWindow(SW_HIDE);
    return FALSE;
}
