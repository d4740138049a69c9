// DTKCustomToolBar's mouse and window messages: the press protocol of its buttons, hot
// tracking in the flat look, and what colour changes and destruction ask of it.
#include <afxpriv.h>

#include <cstdlib>

#include "dtk_custom_tool_bar.h"
#include "dtk_tool_bar_manager.h"

// Turns mouse messages into button presses, drags and hot highlighting, and keeps the manager told
// of what happens to the window. A press starts in OnLButtonDown, which notes the index in
// m_nPressed and takes the capture; moves update it, and it ends either in OnLButtonUp, which may
// send a command, or in ReleasePressed, which sends none. The hot button is tracked apart from
// that in m_nHot and changed through SetHot, which also runs the timer. An index of -1 means no
// button in both fields.
BEGIN_MESSAGE_MAP(DTKCustomToolBar, DTKControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

namespace {

// The timer that clears the hot button once the pointer has left it.
const UINT_PTR kHotTimer = 57346;
// Milliseconds. Once the pointer is outside the window, and nothing is captured, no more mouse
// moves arrive, so the position has to be polled.
const UINT kHotTimerPeriod = 100;

// Whether one of this program's windows is the foreground window.
bool ApplicationActive() {
    // There can be no foreground window for a moment, for example while activation changes, and
    // that counts as not active. Comparing processes lets a dialog of the program count too.
    HWND hWnd = ::GetForegroundWindow();
    DWORD dwProcess = 0;
    if (hWnd) ::GetWindowThreadProcessId(hWnd, &dwProcess);
    return hWnd && dwProcess == ::GetCurrentProcessId();
}

}  // namespace

namespace {

// Where the bar's prompts go: its owner (the frame it was docked in), else its frame.
CWnd* PromptWindow(CWnd* pBar) {
    if (CWnd* pOwner = pBar->GetOwner()) return pOwner;
    return pBar->GetParentFrame();
}

}  // namespace

void DTKCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    const int nIndex = HitTestButton(point);
    DTKStdBtn* pBtn = GetButton(nIndex);
    // This comes before the disabled and separator test so that those can be dragged as well.
    // GetKeyState is negative while the key is down, so Alt allows a drag outside customising.
    if (pBtn && m_pToolBarManager && (m_bCustomizeMode || ::GetKeyState(VK_MENU) < 0)) {
        DragButton(nIndex, point);
        return;
    }
    if (!pBtn || pBtn->IsSeparator() || (pBtn->m_nStyle & DTKBS_DISABLED)) {
        DTKControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    if (!pBtn->BtnPressDown(point)) return;
    m_nPressed = nIndex;
    RedrawButton(nIndex);
    UpdateWindow();
    // With the capture the bar still gets the moves and the release when the pointer has left it;
    // OnMouseMove takes the loss of it as the end of the press.
    SetCapture();
    if (CWnd* pPrompt = PromptWindow(this)) pPrompt->SendMessage(WM_SETMESSAGESTRING, pBtn->m_nID);
}

void DTKCustomToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A quick second click on a button is a click like the first.
    const DTKStdBtn* pBtn = GetButton(HitTestButton(point));
    if (pBtn && !pBtn->IsSeparator()) {
        OnLButtonDown(nFlags, point);
        return;
    }
    DTKControlBar::OnLButtonDblClk(nFlags, point);
}

// Ends a press without a command. It does not give up the capture, which is left to the caller,
// and does nothing when no button is pressed.
void DTKCustomToolBar::ReleasePressed() {
    DTKStdBtn* pBtn = GetButton(m_nPressed);
    if (!pBtn) return;
    pBtn->BtnPressCancel();
    RedrawButton(m_nPressed);
    m_nPressed = -1;
    if (CWnd* pPrompt = PromptWindow(this)) pPrompt->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void DTKCustomToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (DTKStdBtn* pBtn = GetButton(m_nPressed)) {
        if (::GetCapture() == m_hWnd) {
            const DWORD dwBefore = pBtn->m_nStyle;
            pBtn->BtnPressMouseMove(point);
            // Repainting only on a change of style avoids a redraw for each pixel moved.
            if (pBtn->m_nStyle != dwBefore) {
                RedrawButton(m_nPressed);
                UpdateWindow();
            }
        } else {
            ReleasePressed();
        }
    }
    if ((m_dwExStyle & EXBS_FLATBORDERS) && !m_bDraggingButton && ApplicationActive()) {
        const int nIndex = HitTestButton(point);
        const DTKStdBtn* pBtn = GetButton(nIndex);
        SetHot(pBtn && !pBtn->IsSeparator() && !(pBtn->m_nStyle & DTKBS_DISABLED) ? nIndex : -1);
    }
    DTKControlBar::OnMouseMove(nFlags, point);
}

void DTKCustomToolBar::SetHot(int nIndex) {
    // Staying on the same button returns here, so moves within it neither repaint it nor restart
    // the timer.
    if (nIndex == m_nHot) return;
    if (DTKStdBtn* pOld = GetButton(m_nHot)) {
        pOld->m_nStyle &= ~DTKBS_HOT;
        RedrawButton(m_nHot);
    }
    m_nHot = nIndex;
    if (DTKStdBtn* pNew = GetButton(nIndex)) {
        pNew->m_nStyle |= DTKBS_HOT;
        RedrawButton(nIndex);
        SetTimer(kHotTimer, kHotTimerPeriod, nullptr);
    } else {
        KillTimer(kHotTimer);
    }
}

// Clears the highlight once the pointer is outside the bar or the hot button; until then the timer
// keeps running.
void DTKCustomToolBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHotTimer) {
        DTKControlBar::OnTimer(nIDEvent);
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const DTKStdBtn* pBtn = GetButton(m_nHot);
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!pBtn || !rectClient.PtInRect(point) || !pBtn->GetRect().PtInRect(point)) SetHot(-1);
}

void DTKCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    DTKStdBtn* pBtn = GetButton(m_nPressed);
    if (!pBtn) {
        DTKControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int nIndex = m_nPressed;
    // Cleared before the capture is released and the command sent, so that messages handled
    // meanwhile find no press in progress. The index is kept in nIndex for the redraw.
    m_nPressed = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    const UINT nID = pBtn->BtnPressUp(point);
    CWnd* pPrompt = PromptWindow(this);
    if (pPrompt) pPrompt->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RedrawButton(nIndex);
    // Zero from BtnPressUp means that the release makes no command.
    if (nID != 0) {
        // The command may ask the manager where its button is (a drop-down, say).
        CRect rectButton = pBtn->GetRect();
        ClientToScreen(&rectButton);
        if (m_pToolBarManager) m_pToolBarManager->SetPressedButtonRect(TRUE, rectButton);
        if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(WM_COMMAND, nID);
        // SendMessage returns only when the command has been handled, so the rectangle holds for
        // the whole handler and is withdrawn here.
        if (m_pToolBarManager) m_pToolBarManager->SetPressedButtonRect(FALSE, CRect(0, 0, 0, 0));
    }
}

// Reached when the system ends mouse modes, such as when a dialog opens: the button comes up and
// no command is sent.
void DTKCustomToolBar::OnCancelMode() {
    DTKControlBar::OnCancelMode();
    if (GetButton(m_nPressed)) {
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        ReleasePressed();
    }
}

int DTKCustomToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // Customising works on docked bars without taking the activation from the dialog.
    if (m_bCustomizeMode && !IsFloating()) return MA_NOACTIVATE;
    return DTKControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void DTKCustomToolBar::OnSysColorChange() {
    DTKControlBar::OnSysColorChange();
    if (m_pCache) m_pCache->RebuildBrushes();
    // An image that is not the bar's own is left to the manager; an own one is loaded again below
    // with the new colours.
    if (m_pToolBarManager && !m_bOwnsBitmap) m_pToolBarManager->OnSysColorChange();
    if (m_bOwnsBitmap && !m_strBitmapName.IsEmpty()) {
        LPCTSTR lpszName = m_strBitmapName;
        // A name such as "#130" stands for the numeric resource id 130; any other name is used as
        // text.
        if (m_strBitmapName[0] == '#') lpszName = MAKEINTRESOURCE(atoi(static_cast<LPCTSTR>(m_strBitmapName) + 1));
        // m_hBitmap follows only a successful load.
        if (LoadSysColorBitmap(m_bmOwn, lpszName)) m_hBitmap = static_cast<HBITMAP>(m_bmOwn.m_hObject);
    }
    Invalidate();
}

// The timer, the buttons and the manager are dealt with before the base class handler, and the
// manager's selection pointer is cleared so that it does not outlive the bar's window.
void DTKCustomToolBar::OnDestroy() {
    KillTimer(kHotTimer);
    DeleteButtons();
    NotifyManager(DTK_BAREVENT_DESTROYED);
    if (m_pToolBarManager && m_pToolBarManager->m_pSelectionBar == this) m_pToolBarManager->m_pSelectionBar = nullptr;
    DTKControlBar::OnDestroy();
}

void DTKCustomToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The bar's borders are its own to draw: the move is made without them.
    const DWORD dwStyle = m_dwStyle;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    DTKControlBar::OnWindowPosChanging(lpWndPos);
    // Put back at once, since the border bits were masked only for the base class call.
    m_dwStyle = dwStyle;
    if (m_bCreated && (lpWndPos->flags & SWP_SHOWWINDOW)) NotifyManager(DTK_BAREVENT_SHOWN);
    if (m_bCreated && (lpWndPos->flags & SWP_HIDEWINDOW)) NotifyManager(DTK_BAREVENT_HIDDEN);
    // A new size may wrap the buttons differently, so the whole bar is repainted and not just the
    // uncovered part.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE)) Invalidate();
}
