/*
 * Places a caption strip inside a control bar and reports the bar's use to
 * Gui_Caption_Bar::makeActive. OnCreate builds the strip, and each size change runs layoutCaption,
 * which shows or hides it. Focus and clicks arrive by several routes, depending on whether the bar
 * itself, an edit box, a common control or another child is involved, and each route has its own
 * handler. The handlers that activate the caption directly still pass the message on to the base
 * class.
 */
#include "classes/win32/gui/bars/gui_captioned_control_bar.h"

IMPLEMENT_DYNAMIC(Gui_Captioned_ControlBar, Gui_ControlBar)

BEGIN_MESSAGE_MAP(Gui_Captioned_ControlBar, Gui_ControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_PARENTNOTIFY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    AFX_WM_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
END_MESSAGE_MAP()

Gui_Captioned_ControlBar::Gui_Captioned_ControlBar() = default;

Gui_Captioned_ControlBar::~Gui_Captioned_ControlBar() = default;

int Gui_Captioned_ControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_ControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_caption.Create(this)) return -1;
    // Hot tracking starts switched off, so enableCaptionHotTrack(true) takes effect only when
    // called after the window is created.
    m_caption.enableHotTrack(false);
    // Applies a text that setText stored before the window existed.
    if (!m_captionText.IsEmpty()) m_caption.SetWindowText(m_captionText);
    return 0;
}

void Gui_Captioned_ControlBar::setText(const CString& text) {
    m_captionText = text;
    if (m_hWnd) SetWindowText(text);
    if (m_caption.m_hWnd) {
        m_caption.SetWindowText(text);
        m_caption.Invalidate();
    }
}

// If the string resource can't be loaded, the text stays empty and the caption is cleared.
void Gui_Captioned_ControlBar::setCaption(UINT stringId) {
    CString text;
    text.LoadString(stringId);
    setText(text);
}

void Gui_Captioned_ControlBar::enableCaptionHotTrack(bool enable) { m_caption.enableHotTrack(enable); }

void Gui_Captioned_ControlBar::OnSize(UINT nType, int cx, int cy) {
    Gui_ControlBar::OnSize(nType, cx, cy);
    layoutCaption();
}

void Gui_Captioned_ControlBar::layoutCaption() {
    // A size message can arrive before OnCreate has made the strip.
    if (!m_caption.m_hWnd) return;
    m_captionShown = !IsFloating();
    if (!m_captionShown) {
        m_captionRect.SetRectEmpty();
        m_caption.ShowWindow(SW_HIDE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    const int cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    // The strip is inset by the system's frame widths: with both at 4, a client width of 200 and a
    // caption height of 18, it spans 4 to 196 across and 4 to 22 down.
    m_captionRect.SetRect(client.left + cxFrame, client.top + cyFrame, client.right - cxFrame,
                          client.top + cyFrame + m_caption.getHeight());
    m_caption.MoveWindow(&m_captionRect);
    // Shown without activation, so a layout pass doesn't pull activation away from the window the
    // user is in.
    m_caption.ShowWindow(SW_SHOWNA);
}

// ---- The active caption -----------------------------------------------------------------------------

void Gui_Captioned_ControlBar::OnSetFocus(CWnd* pOldWnd) {
    Gui_ControlBar::OnSetFocus(pOldWnd);
    Gui_Caption_Bar::makeActive(&m_caption);
}

// MFC routes WM_COMMAND notifications here with the code in the low word and a zero high word;
// WM_NOTIFY codes carry their message in the high word and are left to OnNotify. A non-null
// pHandlerInfo means that MFC is only looking for a handler, so nothing has happened yet that
// should activate the caption.
BOOL Gui_Captioned_ControlBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // An edit box of the bar took the focus (its notification passes through here).
    if (LOWORD(static_cast<UINT>(nCode)) == EN_SETFOCUS && HIWORD(static_cast<UINT>(nCode)) == 0 && !pHandlerInfo)
        Gui_Caption_Bar::makeActive(&m_caption);
    return Gui_ControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Common controls announce focus by NM_SETFOCUS instead of an edit notification. The code field is
// unsigned and the constant negative, hence the cast.
BOOL Gui_Captioned_ControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(NM_SETFOCUS)) Gui_Caption_Bar::makeActive(&m_caption);
    return Gui_ControlBar::OnNotify(wParam, lParam, pResult);
}

// A click on a child goes to the child's own window; the bar learns of it only through this
// message, even if the child doesn't take the focus.
void Gui_Captioned_ControlBar::OnParentNotify(UINT message, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
        Gui_Caption_Bar::makeActive(&m_caption);
    Gui_ControlBar::OnParentNotify(message, lParam);
}

void Gui_Captioned_ControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // Taking the focus leads to OnSetFocus, which makes the caption active.
    SetFocus();
    Gui_ControlBar::OnLButtonDown(nFlags, point);
}

void Gui_Captioned_ControlBar::OnRButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    Gui_ControlBar::OnRButtonDown(nFlags, point);
}

void Gui_Captioned_ControlBar::OnMButtonDown(UINT, CPoint) { SetFocus(); }
