// DTKCustomToolBar's customise drag: the selection, the button's rectangle tracked over the
// screen, and the drop onto a bar, onto nothing (removed, or copied into a new toolbar) or
// onto the customise dialog (nothing happens).
#include <afx_capture_loop.h>

#include "dtk_custom_tool_bar.h"
#include "dtk_dock_site.h"
#include "dtk_tool_bar_manager.h"

namespace {

// The cursor shown while a drag copies.
const UINT kCopyCursor = 20576;

}  // namespace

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
        if (nTo == nIndex || nTo == nIndex + 1) return;  // onto its own place
        // Moved inside the bar: taken out, put back where the drop points (past the gap).
        DTKStdBtn* pMoved = m_btns[static_cast<size_t>(nIndex)];
        m_btns.erase(m_btns.begin() + nIndex);
        if (nTo > nIndex) --nTo;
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
        if (HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(kCopyCursor))) ::SetCursor(hCursor);
    }
    CRect rectStart = GetButton(nIndex)->GetRect();
    ClientToScreen(&rectStart);
    CPoint ptStart = point;
    ClientToScreen(&ptStart);
    CRect rectDrawn;
    rectDrawn.SetRectEmpty();
    CRect rectNow = rectStart;
    CPoint ptNow = ptStart;
    // The outline goes on the screen: the drag may cross any window.
    HDC hdcScreen = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    CDC* pDC = hdcScreen ? CDC::FromHandle(hdcScreen) : nullptr;
    const CSize thick(2, 2);
    auto draw = [&](const CRect* pRect) {
        if (!pDC) return;
        pDC->DrawDragRect(pRect ? pRect : &rectDrawn, pRect ? thick : CSize(0, 0), rectDrawn.IsRectEmpty() ? nullptr : &rectDrawn,
                          thick);
        rectDrawn = pRect ? *pRect : CRect(0, 0, 0, 0);
    };
    const BOOL bDropped = KvRunCaptureLoop(m_hWnd, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            ptNow = KvClientPointOf(msg);
            ClientToScreen(&ptNow);
            rectNow = rectStart + (ptNow - ptStart);
            draw(&rectNow);
            return KvCaptureVerdict::kUsed;
        }
        case WM_LBUTTONUP:
            ptNow = KvClientPointOf(msg);
            ClientToScreen(&ptNow);
            rectNow = rectStart + (ptNow - ptStart);
            return KvCaptureVerdict::kDone;
        default:
            return KvCaptureVerdict::kDispatch;
        }
    });
    if (!rectDrawn.IsRectEmpty()) draw(nullptr);
    if (hdcScreen) ::ReleaseDC(nullptr, hdcScreen);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (bDropped) DropButton(nIndex, rectNow, ptNow, bCopy, bAltDrag);
    if (bAltDrag) {
        m_bDraggingButton = FALSE;
        if (m_pToolBarManager && m_pToolBarManager->m_pSelectionBar) m_pToolBarManager->m_pSelectionBar->SelectButton(-1);
    }
    return bDropped;
}
