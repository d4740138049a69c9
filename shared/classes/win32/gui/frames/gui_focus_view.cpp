#include "classes/win32/gui/frames/gui_focus_view.h"

IMPLEMENT_DYNAMIC(Gui_Focus_View, Gui_View)

void Gui_Focus_View::OnActivateView(BOOL bActivate, CView*, CView*) {
    if (bActivate == m_active) return;
    m_active = bActivate;
    if (!bActivate) {
        m_hWndFocus = ::GetFocus();
        return;
    }
    if (m_hWndFocus && ::IsWindow(m_hWndFocus)) {
        ::SetFocus(m_hWndFocus);
        m_hWndFocus = nullptr;
        return;
    }
    m_hWndFocus = nullptr;
    if (CWnd* pList = getListControl()) pList->SetFocus();
}

void Gui_Focus_View::OnActivateFrame(UINT nState, CFrameWnd*) {
    // The frame goes inactive with the view active: the control with the focus is noted, and
    // the frame's next activation activates the view again.
    if (nState == WA_INACTIVE && m_active) {
        m_active = FALSE;
        m_hWndFocus = ::GetFocus();
    }
}
