/*
 * Hosts one rich-edit control as a child window and passes size, focus and unhandled commands on
 * to it. OnCreate stores the control only once its window exists, and OnDestroy drops the pointer
 * before the child windows go. The handlers in between test the pointer, since they can run before
 * the one or after the other.
 */
#include "classes/win32/gui/frames/gui_rich_edit_view.h"

IMPLEMENT_DYNCREATE(Gui_Rich_Edit_View, Gui_View)

BEGIN_MESSAGE_MAP(Gui_Rich_Edit_View, Gui_View)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

Gui_Rich_Edit_View::Gui_Rich_Edit_View() = default;

Gui_Rich_Edit_View::~Gui_Rich_Edit_View() = default;

Gui_Rich_Edit_Control* Gui_Rich_Edit_View::createControl() { return new Gui_Rich_Edit_Control(true); }

int Gui_Rich_Edit_View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_View::OnCreate(lpCreateStruct) == -1) return -1;
    Gui_Rich_Edit_Control* control = createControl();
    if (!control) return 0;
    // A control that fails deletes itself (its PostNcDestroy) when it deletes itself at all.
    if (!control->Create(kControlStyle, CRect(0, 0, 100, 100), this, kControlId)) return -1;
    m_control = control;
    return 0;
}

void Gui_Rich_Edit_View::OnDestroy() {
    // WM_DESTROY reaches the view before its children, so the pointer is cleared before the
    // control can delete itself.
    m_control = nullptr;  // its window goes with the view's
    Gui_View::OnDestroy();
}

void Gui_Rich_Edit_View::OnSize(UINT nType, int cx, int cy) {
    Gui_View::OnSize(nType, cx, cy);
    if (m_control && m_control->m_hWnd) {
        m_control->MoveWindow(0, 0, cx, cy);
        m_control->Invalidate();
    }
}

void Gui_Rich_Edit_View::OnSetFocus(CWnd* pOldWnd) {
    if (m_control && m_control->m_hWnd) {
        // Returning without the base call leaves the focus with the control.
        m_control->SetFocus();
        return;
    }
    Gui_View::OnSetFocus(pOldWnd);
}

BOOL Gui_Rich_Edit_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (Gui_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_control && m_control->m_hWnd && m_control->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Gui_Rich_Edit_View::OnDraw(CDC*) {}
