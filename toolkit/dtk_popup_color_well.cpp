// DTKPopupColorWell: the pop-up well, its hold on the mouse and the ways it closes.
#include "dtk_popup_color_well.h"

#include <afx_window_handles.h>

#include <algorithm>

// Runs a colour well as a pop-up that lives on the heap and deletes itself. Open creates it, fits
// it to the monitor and gives it focus and mouse; picks, keys, outside presses and the loss of
// focus or mouse then lead to Close. Close only hides the window and posts WM_CLOSE, and
// PostNcDestroy frees the object later. Since the well holds the mouse, OnLButtonDown also gets
// presses that lie outside it and has to sort them by position.
IMPLEMENT_DYNAMIC(DTKPopupColorWell, DTKColorWell)

BEGIN_MESSAGE_MAP(DTKPopupColorWell, DTKColorWell)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_BN_CLICKED(DTK_IDC_WELL_OTHER, OnOtherClicked)
END_MESSAGE_MAP()

DTKPopupColorWell::DTKPopupColorWell() { m_bHoverTracking = TRUE; }

DTKPopupColorWell* DTKPopupColorWell::Open(CWnd* pOwner, CPoint ptScreen, COLORREF colour, BOOL bCustomCell) {
    if (!pOwner || !pOwner->m_hWnd) return nullptr;
    auto* pWell = new DTKPopupColorWell;
    pWell->m_hWndOpener = pOwner->m_hWnd;
    pWell->SetColor(colour);
    // A pop-up is owned by a top-level window, so the search climbs from the opener to its root.
    CWnd* pTop = CWnd::FromHandle(::GetAncestor(pOwner->m_hWnd, GA_ROOT));
    if (!pWell->Create(WS_POPUP | WS_BORDER | DTK_CWS_SUNKEN, ptScreen, pTop, 0, bCustomCell)) {
        delete pWell;
        return nullptr;
    }
    // Kept on the screen where it can be: moved up and left as far as it must.
    CRect rect;
    pWell->GetWindowRect(&rect);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromPoint(ptScreen, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const CRect& work = monitor.rcWork;
        CPoint place = rect.TopLeft();
        // With a work area ending at 1920 and a well from 1850 to 2000, the left edge moves by 80
        // to 1770.
        if (rect.right > work.right) place.x -= rect.right - work.right;
        if (rect.bottom > work.bottom) place.y -= rect.bottom - work.bottom;
        // Applied last, so a well larger than the work area keeps its top-left corner visible.
        place.x = std::max(place.x, work.left);
        place.y = std::max(place.y, work.top);
        if (place != rect.TopLeft()) pWell->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pWell->ShowWindow(SW_SHOW);
    pWell->SetFocus();
    pWell->SetCapture();
    return pWell;
}

void DTKPopupColorWell::Close(BOOL bFocusToOwner) {
    if (m_bClosing) return;
    // Set before anything else: releasing the mouse and hiding the window send messages whose
    // handlers call Close again.
    m_bClosing = TRUE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Asked before hiding, which takes the focus away. If the focus was already elsewhere, it is
    // left there.
    const BOOL bHadFocus = IsInside(::GetFocus());
    ShowWindow(SW_HIDE);
    if (bFocusToOwner && bHadFocus && ::IsWindow(m_hWndOpener)) ::SetFocus(m_hWndOpener);
    // Gone once the message that closed it is done with the object.
    PostMessage(WM_CLOSE);
}

// The last call for the window. The object must have been made with new, as Open does.
void DTKPopupColorWell::PostNcDestroy() { delete this; }

BOOL DTKPopupColorWell::IsInside(HWND hWnd) const { return hWnd && (hWnd == m_hWnd || ::IsChild(m_hWnd, hWnd)); }

void DTKPopupColorWell::OnSelectCell(int nColumn, int nRow, SelectReason reason) {
    DTKColorWell::OnSelectCell(nColumn, nRow, reason);
    // Other reasons only change the selection and leave the pop-up open.
    if (reason == kByPick) Close();
}

void DTKPopupColorWell::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bClosing) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    if (rectClient.PtInRect(point)) {
        // The captured mouse keeps presses from reaching the button itself, so its rectangle is
        // tested here and the click is carried out by hand.
        if (m_wndOther.m_hWnd) {
            CRect rectButton;
            m_wndOther.GetWindowRect(&rectButton);
            ScreenToClient(&rectButton);
            if (rectButton.PtInRect(point)) {
                OnOtherClicked();
                return;
            }
        }
        DTKColorWell::OnLButtonDown(nFlags, point);
        return;
    }
    // Outside: a press on the opener is ignored; any other closes the pop-up and goes on to
    // the window under the pointer.
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CRect rectOpener;
    // The test is made in screen coordinates, since point is relative to the pop-up and may even
    // be negative here.
    if (::IsWindow(m_hWndOpener) && ::GetWindowRect(m_hWndOpener, &rectOpener) && rectOpener.PtInRect(ptScreen)) return;
    // Closing comes first so that the hidden pop-up cannot be what WindowFromPoint finds. FALSE
    // keeps the focus from going back to the opener.
    Close(FALSE);
    HWND hUnder = ::WindowFromPoint(ptScreen);
    if (!hUnder || IsInside(hUnder)) return;
    CPoint ptUnder = ptScreen;
    ::ScreenToClient(hUnder, &ptUnder);
    ::PostMessageA(hUnder, WM_LBUTTONDOWN, nFlags, MAKELPARAM(ptUnder.x, ptUnder.y));
}

void DTKPopupColorWell::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
    case VK_ESCAPE:
        Close();
        return;
    case VK_RETURN:
        // Enter picks the cell already selected, and OnSelectCell then closes the pop-up; Space
        // does the same in OnChar.
        OnSelectCell(m_nSelColumn, m_nSelRow, kByPick);
        return;
    default:
        DTKColorWell::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void DTKPopupColorWell::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == ' ') {
        OnSelectCell(m_nSelColumn, m_nSelRow, kByPick);
        return;
    }
    DTKColorWell::OnChar(nChar, nRepCnt, nFlags);
}

void DTKPopupColorWell::OnTabKey(BOOL) {
    if (m_wndOther.m_hWnd) m_wndOther.SetFocus();
}

// Whichever key is passed on from the button, the focus returns to the cells.
void DTKPopupColorWell::OnOtherButtonKey(UINT) { SetFocus(); }

void DTKPopupColorWell::OnChildLostFocus(CWnd* pNewWnd) {
    if (!IsInside(pNewWnd ? pNewWnd->m_hWnd : nullptr)) Close(FALSE);
}

void DTKPopupColorWell::OnKillFocus(CWnd* pNewWnd) {
    DTKColorWell::OnKillFocus(pNewWnd);
    // Moving between the cells and the button stays inside; a null new window counts as outside
    // and closes.
    if (!IsInside(pNewWnd ? pNewWnd->m_hWnd : nullptr)) Close(FALSE);
}

// A plain release passes a null handle and so closes the pop-up too. The release made by Close
// itself ends at the m_bClosing test.
LRESULT DTKPopupColorWell::OnCaptureChanged(WPARAM, LPARAM lParam) {
    // Another window took the mouse: the pop-up goes.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) Close(FALSE);
    return 0;
}

void DTKPopupColorWell::OnOtherClicked() {
    // Posted rather than sent: the opener gets it from its queue, after Close has hidden the
    // pop-up and let the mouse go.
    if (::IsWindow(m_hWndOpener)) ::PostMessageA(m_hWndOpener, WM_DTK_WELLOTHERCOLOR, 0, 0);
    Close();
}
