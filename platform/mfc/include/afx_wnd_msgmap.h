// Message-map entries for the common window messages. Each unpacks the message's
// parameters into the handler's (named as in CWnd, whose default handlers have the same
// signatures) and turns the handler's result into the message's result.
#pragma once

#include "afx_wnd.h"

// A point from a mouse message's lParam: signed, as on a second monitor left of the first.
inline CPoint AfxPointFromLParam(LPARAM lParam) {
    // LOWORD and HIWORD yield unsigned 16-bit values, so the cast to short restores the sign: a
    // low word of 0xFF9C becomes x = -100, where without the cast it would be 65436.
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// The body runs as the statements of the thunk, which then returns TRUE, so the message counts as
// handled whatever the handler did. Unless the body assigns c_.result, the entry leaves it
// untouched. A body may hold several statements separated by semicolons, but a comma outside
// parentheses would split it into extra macro arguments.
#define AFX_WM_ENTRY(message, body) {(UINT)(message), 0, 0, 0, nullptr, AFX_THUNK { body; return TRUE; }},
// wParam holds the MK_ flags of the buttons and modifier keys that are down. It goes first, then
// the signed point.
#define AFX_WM_MOUSE_ENTRY(message, memberFxn) \
    AFX_WM_ENTRY(message, AFX_THIS->memberFxn(static_cast<UINT>(c_.wParam), AfxPointFromLParam(c_.lParam)))
// The low word of lParam is the repeat count, the high word the scan code and key flags. For
// lParam 0x401E0001 the handler gets count 1 and flags 0x401E, where bit 14 says that the key was
// already down.
#define AFX_WM_KEY_ENTRY(message, memberFxn) \
    AFX_WM_ENTRY(message, AFX_THIS->memberFxn(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))

// Creation returns -1 to stop the window being created.
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, c_.result = AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam)))
// The failure value differs from OnCreate's: here a result of FALSE (0) stops the creation, while
// -1 would let it go on.
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, c_.result = AFX_THIS->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam)))
// BOOL OnInitDialog(): TRUE lets the dialog manager put the focus on the first control.
// Dialogs run it from their message map, so a failure is reported like any handler's.
#define ON_WM_INITDIALOG() AFX_WM_ENTRY(WM_INITDIALOG, c_.result = AFX_THIS->OnInitDialog())
// Child windows still exist at this moment, so a handler can still reach its controls.
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AFX_THIS->OnDestroy())
// This comes after WM_DESTROY, when the children are gone, and is normally the last message the
// window receives.
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AFX_THIS->OnNcDestroy())
// DefWindowProc would destroy the window here. Since the entry reports the message as handled, the
// window stays open unless the handler destroys it or calls the default.
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AFX_THIS->OnClose())
// Width and height of the client area stay unsigned, as a size is not negative; compare
// ON_WM_MOVE.
#define ON_WM_SIZE() \
    AFX_WM_ENTRY(WM_SIZE, AFX_THIS->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))
// A position can be negative, hence the casts to short: 0xFFF6 gives -10, not 65526.
#define ON_WM_MOVE() \
    AFX_WM_ENTRY(WM_MOVE, AFX_THIS->OnMove(static_cast<short>(LOWORD(c_.lParam)), static_cast<short>(HIWORD(c_.lParam))))
// The handler has to validate the update region, as BeginPaint does, or the system keeps sending
// WM_PAINT.
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AFX_THIS->OnPaint())
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AFX_THIS->OnTimer(static_cast<UINT_PTR>(c_.wParam)))
// wParam is the window that loses the focus; it can be null.
#define ON_WM_SETFOCUS() \
    AFX_WM_ENTRY(WM_SETFOCUS, AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))))
// wParam is the window that receives the focus; it can be null.
#define ON_WM_KILLFOCUS() \
    AFX_WM_ENTRY(WM_KILLFOCUS, AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))))
// TRUE: the background was erased.
#define ON_WM_ERASEBKGND() \
    AFX_WM_ENTRY(WM_ERASEBKGND, c_.result = AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam))))

#define ON_WM_LBUTTONDOWN() AFX_WM_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Windows sends this only to window classes with CS_DBLCLKS, and in place of the second
// WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_WM_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_KEYDOWN() AFX_WM_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// Here wParam is a character code, not a virtual key code as in the two entries above.
#define ON_WM_CHAR() AFX_WM_KEY_ENTRY(WM_CHAR, OnChar)

// The system uses the low four bits of wParam itself, and they are passed on as they come. A
// handler masks them before comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AFX_THIS->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam))
// wParam is split: the low word is the activation state, the high word is nonzero when the window
// is minimized.
#define ON_WM_ACTIVATE()                                                                           \
    AFX_WM_ENTRY(WM_ACTIVATE, AFX_THIS->OnActivate(LOWORD(c_.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)), \
                                                   HIWORD(c_.wParam) != 0))
// A status of 0 means that the message comes from a ShowWindow call.
#define ON_WM_SHOWWINDOW() \
    AFX_WM_ENTRY(WM_SHOWWINDOW, AFX_THIS->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)))
// The point is in screen coordinates. Opened from the keyboard, lParam is -1 and the handler sees
// the point (-1, -1), so it has to choose a place for the menu itself.
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_WM_ENTRY(WM_CONTEXTMENU, AFX_THIS->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), \
                                                         AfxPointFromLParam(c_.lParam)))
#define ON_WM_DROPFILES() AFX_WM_ENTRY(WM_DROPFILES, AFX_THIS->OnDropFiles(reinterpret_cast<HDROP>(c_.wParam)))
// The handler answers by changing the structure in place. An overlapped window can get this
// message before WM_NCCREATE, so the handler must not count on anything set up during creation.
#define ON_WM_GETMINMAXINFO() \
    AFX_WM_ENTRY(WM_GETMINMAXINFO, AFX_THIS->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)))
// TRUE: the cursor was set, the system does nothing more.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_ENTRY(WM_SETCURSOR, c_.result = AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), \
                                                                 LOWORD(c_.lParam), HIWORD(c_.lParam)))
// lParam is null when the window's own scroll bar sends the message. The position has only 16
// bits, so 70000 arrives as 4464; for larger ranges the handler asks GetScrollInfo.
#define ON_WM_HSCROLL()                                                                                  \
    AFX_WM_ENTRY(WM_HSCROLL, AFX_THIS->OnHScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                    \
                                                 static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)))))
#define ON_WM_VSCROLL()                                                                                  \
    AFX_WM_ENTRY(WM_VSCROLL, AFX_THIS->OnVScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                    \
                                                 static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)))))
// All WM_CTLCOLORxxx messages; nCtlColor is CTLCOLOR_BTN, CTLCOLOR_EDIT, ... The brush
// returned paints the control's background.
#define ON_WM_CTLCOLOR()                                                                                       \
    AFX_WM_ENTRY(WM_CTLCOLOR, c_.result = reinterpret_cast<LRESULT>(AFX_THIS->OnCtlColor(                      \
                                  CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)),                           \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)), c_.nCode)))
// The handler returns nothing, so the entry itself sets the result to TRUE, which tells the sender
// that the item was drawn. wParam is the control's id, or 0 for a menu.
#define ON_WM_DRAWITEM()                                                                                 \
    AFX_WM_ENTRY(WM_DRAWITEM, AFX_THIS->OnDrawItem(static_cast<int>(c_.wParam),                           \
                                                   reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); c_.result = TRUE)
// The handler writes the item's size into the structure, which the sender reads back after the
// call.
#define ON_WM_MEASUREITEM()                                                                              \
    AFX_WM_ENTRY(WM_MEASUREITEM, AFX_THIS->OnMeasureItem(static_cast<int>(c_.wParam),                     \
                                                         reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam)); c_.result = TRUE)
// The low word is the submenu's position in its parent menu; a nonzero high word marks the window
// menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_WM_ENTRY(WM_INITMENUPOPUP, AFX_THIS->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c_.wParam)), \
                                                             LOWORD(c_.lParam), HIWORD(c_.lParam) != 0))
// A result of FALSE refuses the end of the session.
#define ON_WM_QUERYENDSESSION() AFX_WM_ENTRY(WM_QUERYENDSESSION, c_.result = AFX_THIS->OnQueryEndSession())
// wParam is FALSE when the session does not end after all, so final clean-up belongs only in the
// TRUE case.
#define ON_WM_ENDSESSION() AFX_WM_ENTRY(WM_ENDSESSION, AFX_THIS->OnEndSession(static_cast<BOOL>(c_.wParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AFX_THIS->OnSysColorChange())
#define ON_WM_SETTINGCHANGE()                                      \
    AFX_WM_ENTRY(WM_SETTINGCHANGE, AFX_THIS->OnSettingChange(static_cast<UINT>(c_.wParam), \
                                                             reinterpret_cast<LPCTSTR>(c_.lParam)))
// WM_WININICHANGE and WM_SETTINGCHANGE are the same message number, so this entry and the one
// above match the same message; a map needs only one of them.
#define ON_WM_WININICHANGE() \
    AFX_WM_ENTRY(WM_WININICHANGE, AFX_THIS->OnWinIniChange(reinterpret_cast<LPCTSTR>(c_.lParam)))

// Activation and enabling, menus, the non-client area, window positions.
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, c_.result = AFX_THIS->OnNcActivate(static_cast<BOOL>(c_.wParam)))
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AFX_THIS->OnEnable(static_cast<BOOL>(c_.wParam)))
// When a menu closes, the flags are 0xFFFF and the menu handle is null. The flags come from
// HIWORD, so they compare equal to 0xFFFF, not to -1.
#define ON_WM_MENUSELECT()                                                                          \
    AFX_WM_ENTRY(WM_MENUSELECT, AFX_THIS->OnMenuSelect(LOWORD(c_.wParam), HIWORD(c_.wParam),         \
                                                       reinterpret_cast<HMENU>(c_.lParam)))
// wParam is a hit-test code such as HTCAPTION, and the point is in screen coordinates, unlike that
// of the client-area mouse messages.
#define ON_WM_NCLBUTTONDOWN() \
    AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AFX_THIS->OnNcLButtonDown(static_cast<UINT>(c_.wParam), AfxPointFromLParam(c_.lParam)))
#define ON_WM_NCLBUTTONDBLCLK() \
    AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AFX_THIS->OnNcLButtonDblClk(static_cast<UINT>(c_.wParam), AfxPointFromLParam(c_.lParam)))
// MA_ACTIVATE, MA_NOACTIVATE, ...
#define ON_WM_MOUSEACTIVATE()                                                                               \
    AFX_WM_ENTRY(WM_MOUSEACTIVATE, c_.result = AFX_THIS->OnMouseActivate(                                  \
                                       CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), LOWORD(c_.lParam), HIWORD(c_.lParam)))
// HTCLIENT, HTCAPTION, ...
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, c_.result = AFX_THIS->OnNcHitTest(AfxPointFromLParam(c_.lParam)))
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AFX_THIS->OnNcPaint())
// With wParam FALSE, lParam points to a single RECT. It lies where rgrc[0] would, so only that
// member may be used then.
#define ON_WM_NCCALCSIZE()                                                                     \
    AFX_WM_ENTRY(WM_NCCALCSIZE, AFX_THIS->OnNcCalcSize(static_cast<BOOL>(c_.wParam),           \
                                                       reinterpret_cast<NCCALCSIZE_PARAMS*>(c_.lParam)))
// Sent before the change takes place, so the handler can alter position, size or flags in the
// structure.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
// DefWindowProc sends WM_SIZE and WM_MOVE from this message, so a handler that skips the default
// also suppresses those two.
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
// The low word names the event. lParam stays raw because its meaning depends on it: the child's
// handle on creation and destruction, the cursor position on a button press.
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, AFX_THIS->OnParentNotify(LOWORD(c_.wParam), c_.lParam))
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AFX_THIS->OnCancelMode())
// An MDI child's activation: activated when lParam is this window.
#define ON_WM_MDIACTIVATE()                                                                                    \
    AFX_WM_ENTRY(WM_MDIACTIVATE, AFX_THIS->OnMDIActivate(reinterpret_cast<HWND>(c_.lParam) == AFX_THIS->m_hWnd, \
                                                         CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)),   \
                                                         CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))))
#define ON_WM_HELPINFO() \
    AFX_WM_ENTRY(WM_HELP, c_.result = AFX_THIS->OnHelpInfo(reinterpret_cast<HELPINFO*>(c_.lParam)))
#define ON_WM_CHILDACTIVATE() AFX_WM_ENTRY(WM_CHILDACTIVATE, AFX_THIS->OnChildActivate())

// The colour message handed back to the control: HBRUSH memberFxn(CDC* pDC, UINT nCtlColor).
// A null brush leaves the colouring to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                        \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr, AFX_THUNK {                                      \
        HBRUSH b_ = AFX_THIS->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), static_cast<UINT>(c_.lParam)); \
        c_.result = reinterpret_cast<LRESULT>(b_); return b_ != nullptr; }},
// void DrawItem(LPDRAWITEMSTRUCT) / void MeasureItem(LPMEASUREITEMSTRUCT) of the control itself.
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, AFX_THIS->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); c_.result = TRUE)
// Adding WM_REFLECT_BASE keeps the reflected message apart from the WM_MEASUREITEM that the
// control could get as a parent. The control's id is left out, since the handler belongs to the
// control itself.
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, AFX_THIS->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam)); c_.result = TRUE)
// No scroll bar is passed, unlike in ON_WM_HSCROLL: the object handling the message is the control
// that scrolled.
#define ON_WM_HSCROLL_REFLECT() \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, AFX_THIS->HScroll(LOWORD(c_.wParam), HIWORD(c_.wParam)))
#define ON_WM_VSCROLL_REFLECT() \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, AFX_THIS->VScroll(LOWORD(c_.wParam), HIWORD(c_.wParam)))
