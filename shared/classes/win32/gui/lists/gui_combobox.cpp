/*
 * Lets a combo box replace a dialog's placeholder, and reflects selection changes into
 * onSelChange. Creation runs through OnCreate, which copies the parent's font, so a replaced
 * control matches its dialog without further calls. Mouse messages are shown to the tooltip before
 * normal handling continues.
 */
#include "classes/win32/gui/lists/gui_combobox.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNAMIC(Gui_ComboBox, CComboBox)

BEGIN_MESSAGE_MAP(Gui_ComboBox, CComboBox)
    ON_WM_CREATE()
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChangeReflected)
END_MESSAGE_MAP()

bool Gui_ComboBox::createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle) {
    if (!parent || !parent->m_hWnd) return false;
    HWND placeholder = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    if (!placeholder) return false;
    // The place of the control with its list dropped down, as the dialog laid it out.
    CRect rect;
    // A combo box is created with the height of its open list, so the closed window's rectangle
    // serves just as a fallback when the placeholder does not answer.
    if (!::SendMessageA(placeholder, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect)))
        ::GetWindowRect(placeholder, &rect);
    parent->ScreenToClient(&rect);
    // The style and the previous sibling have to be read before the placeholder is destroyed.
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(placeholder, GWL_STYLE));
    // The new control takes the placeholder's place in the tab order.
    HWND before = KvGetWindow(placeholder, GW_HWNDPREV);
    ::DestroyWindow(placeholder);
    if (!Create(style | extraStyle | WS_VSCROLL, rect, parent, id)) return false;
    // With no previous sibling the placeholder came first, and wndTop puts this control first too.
    SetWindowPos(before ? CWnd::FromHandle(before) : &CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void Gui_ComboBox::setToolTip(CToolTipCtrl* toolTip) { m_toolTip = toolTip; }

void Gui_ComboBox::onSelChange(int) {}

int Gui_ComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    if (CWnd* parent = GetParent()) {
        const HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
        if (font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return 0;
}

BOOL Gui_ComboBox::PreTranslateMessage(MSG* pMsg) {
    // The tooltip may be set before its window exists; until then nothing is relayed.
    if (m_toolTip && m_toolTip->m_hWnd) {
        switch (pMsg->message) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
                m_toolTip->Activate(TRUE);
                m_toolTip->RelayEvent(pMsg);
                break;
            default:
                break;
        }
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

BOOL Gui_ComboBox::OnSelChangeReflected() {
    // CBN_SELCHANGE arrives after the selection has moved, so GetCurSel already gives the new
    // index.
    onSelChange(GetCurSel());
    // The parent hears of the change too.
    return FALSE;
}
