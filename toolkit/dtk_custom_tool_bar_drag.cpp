// DTKCustomToolBar's customise drag: the selection, the button's rectangle tracked over the
// screen, and the drop onto a bar, onto nothing (removed, or copied into a new toolbar) or
// onto the customise dialog (nothing happens).
#include "dtk_copy_cursor.h"
#include "dtk_custom_tool_bar.h"
#include "dtk_dock_site.h"
#include "dtk_tool_bar_manager.h"
#include "dtk_tool_bar_rect_tracker.h"

BOOL DTKCustomToolBar::IsCopyMode() const { return ::GetKeyState(VK_CONTROL) < 0; }

BOOL DTKCustomToolBar::AcceptsDrops() const { return TRUE; }

void DTKCustomToolBar::SelectButton(int nIndex) {
    if (m_pToolBarManager && m_pToolBarManager->m_pSelectionBar && m_pToolBarManager->m_pSelectionBar != this)
        m_pToolBarManager->m_pSelectionBar->SelectButton(-1);
    for (int i = 0; i < GetButtonCount(); ++i) {
        DTKStdBtn* pBtn = m_btns[static_cast<size_t>(i)];
        const DWORD dwBefore = pBtn->m_nStyle;
        pBtn->m_nStyle = i == nIndex ? (dwBefore | DTKBS_SELECTED) : (dwBefore & ~DTKBS_SELECTED);
        if (pBtn->m_nStyle != dwBefore) RedrawButton(i);
    }
    if (!m_pToolBarManager) return;
    if (nIndex >= 0) {
        m_pToolBarManager->m_pSelectionBar = this;
        NotifyManager(DTK_BAREVENT_SELECTION);
    } else if (m_pToolBarManager->m_pSelectionBar == this) {
        m_pToolBarManager->m_pSelectionBar = nullptr;
    }
}

int DTKCustomToolBar::DropIndexAt(CPoint ptScreen) const {
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    CRect rectInside;
    GetClientRect(&rectInside);
    CalcInsideRect(rectInside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    if (m_btns.empty() || pt.x >= rectInside.right) return GetButtonCount();
    // The row under the point, then the button whose span holds it.
    int nRowLast = -1;
    for (int i = 0; i < GetButtonCount(); ++i) {
        const DTKStdBtn* pBtn = m_btns[static_cast<size_t>(i)];
        if (pt.y < pBtn->m_y || pt.y > pBtn->m_y + pBtn->m_cy) continue;
        if (pt.x < pBtn->m_x) return i;
        if (pt.x < pBtn->m_x + pBtn->m_cx) return i;
        nRowLast = i;
    }
    if (nRowLast >= 0) return nRowLast + 1;
    if (pt.x < m_btns.front()->m_x) return 0;
    return GetButtonCount();
}

void DTKCustomToolBar::DropButton(int nIndex, const CRect& rectScreen, CPoint ptScreen, BOOL bCopy, BOOL bStillDragging) {
    DTKStdBtn* pBtn = GetButton(nIndex);
    if (!pBtn || !m_pToolBarManager) return;
    const UINT nID = pBtn->m_nID;
    const BOOL bSeparator = pBtn->IsSeparator();
    DTKCustomToolBar* pTarget = m_pToolBarManager->FindToolBarAt(rectScreen);
    if (!pTarget) {
        const CPoint corners[] = {rectScreen.TopLeft(), CPoint(rectScreen.right, rectScreen.top),
                                  CPoint(rectScreen.left, rectScreen.bottom), rectScreen.BottomRight()};
        for (const CPoint& corner : corners) {
            CWnd* pWnd = CWnd::WindowFromPoint(corner);
            pTarget = pWnd ? DYNAMIC_DOWNCAST(DTKCustomToolBar, CWnd::FromHandlePermanent(pWnd->m_hWnd)) : nullptr;
            if (pTarget) break;
        }
    }
    if (!pTarget) {
        CRect rectDialog, rectBoth;
        m_pToolBarManager->GetCustomizeDialogRect(rectDialog);
        if (rectBoth.IntersectRect(&rectDialog, &rectScreen)) return;
        if (bCopy) {
            DTKCustomToolBar* pNew = m_pToolBarManager->CreateUserToolBar();
            if (!pNew) return;
            pNew->InsertButton(0, nID, bSeparator, TRUE);
            if (CFrameWnd* pFrame = m_pToolBarManager->GetFrameWnd())
                dtk_site::FloatControlBar(pFrame, pNew, rectScreen.TopLeft(), CBRS_ALIGN_TOP);
            return;
        }
        RemoveButton(nIndex);
        return;
    }
    if (!pTarget->AcceptsDrops()) {
        if (!bCopy) RemoveButton(nIndex);
        return;
    }
    int nTo = pTarget->DropIndexAt(ptScreen);
    if (pTarget == this && !bCopy) {
        // Moved onto a neighbour: the gaps between groups open and close.
        CPoint ptClient = ptScreen;
        ScreenToClient(&ptClient);
        const int nOn = HitTestButton(ptClient);
        const DTKStdBtn* pOn = GetButton(nOn);
        if (pOn && pOn->IsSeparator() && nOn == nIndex - 1) {
            // Onto the gap before it: the gap closes, the button joins the group before it.
            RemoveButton(nOn);
            if (!bStillDragging) SelectButton(nIndex - 1);
            return;
        }
        if (pOn && nOn == nIndex + 1) {
            if (pOn->IsSeparator()) {
                nTo = nIndex + 2;  // across the gap after it, into the next group
            } else {
                // Onto the next button: a gap opens before it (unless there is one, or it is first).
                if (nIndex == 0 || GetButton(nIndex - 1)->IsSeparator()) return;
                InsertButton(nIndex, 0, TRUE);
                if (!bStillDragging) SelectButton(nIndex + 1);
                return;
            }
        }
        if (nTo == nIndex || nTo == nIndex + 1) return;  // onto its own place
        // Moved inside the bar: taken out, put back where the drop points (past the gap).
        DTKStdBtn* pMoved = m_btns[static_cast<size_t>(nIndex)];
        m_btns.erase(m_btns.begin() + nIndex);
        if (nTo > nIndex) --nTo;
        // As when a button is removed, no separator is left doubled where it was or at the end.
        auto isSeparator = [this](int n) { return n >= 0 && n < GetButtonCount() && m_btns[static_cast<size_t>(n)]->IsSeparator(); };
        int nLeftOver = -1;
        if (isSeparator(nIndex - 1) && isSeparator(nIndex))
            nLeftOver = nIndex;
        else if (nIndex == GetButtonCount() && isSeparator(nIndex - 1))
            nLeftOver = nIndex - 1;
        if (nLeftOver >= 0) {
            delete m_btns[static_cast<size_t>(nLeftOver)];
            m_btns.erase(m_btns.begin() + nLeftOver);
            if (nTo > nLeftOver) --nTo;
        }
        m_btns.insert(m_btns.begin() + nTo, pMoved);
        m_nPressed = m_nHot = -1;
        RelayoutNow();
    } else {
        pTarget->InsertButton(nTo, nID, bSeparator);
        if (!bCopy) RemoveButton(nIndex);
    }
    if (!bStillDragging) pTarget->SelectButton(nTo);
}

BOOL DTKCustomToolBar::DragButton(int nIndex, CPoint point) {
    const BOOL bAltDrag = !m_bCustomizeMode;
    if (bAltDrag) m_bDraggingButton = TRUE;
    SelectButton(nIndex);
    const BOOL bCopy = IsCopyMode();
    if (bCopy) {
        if (HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(DTK_IDC_COPY_DRAG)))
            ::SetCursor(hCursor);
    }
    // The button's rectangle follows the mouse over the whole screen: it may be dropped on
    // any bar, or on none.
    DTKToolBarRectTracker tracker(GetButton(nIndex)->GetRect());
    const BOOL bDropped = tracker.TrackButton(this, point);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (bDropped) {
        CRect rectScreen = tracker.m_rect;
        ClientToScreen(&rectScreen);
        CPoint ptScreen = point + (tracker.m_rect.TopLeft() - GetButton(nIndex)->GetRect().TopLeft());
        ClientToScreen(&ptScreen);
        DropButton(nIndex, rectScreen, ptScreen, bCopy, bAltDrag);
    }
    if (bAltDrag) {
        m_bDraggingButton = FALSE;
        if (m_pToolBarManager && m_pToolBarManager->m_pSelectionBar) m_pToolBarManager->m_pSelectionBar->SelectButton(-1);
    }
    return bDropped;
}
