/*
 * Fills a container view with a file management bar and uses the bar's list as the view's own. The
 * bar is made in OnCreate and follows the view's size, and initialize then binds the list to the
 * table. Commands pass through the bar before the view, and printing takes its title, set-up name
 * and content from the windows.
 */
#include "classes/win32/gui/bars/gui_container_item_management_view.h"

IMPLEMENT_DYNCREATE(Gui_Container_Item_Management_View, Gui_Container_View)

BEGIN_MESSAGE_MAP(Gui_Container_Item_Management_View, Gui_Container_View)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

Gui_Container_Item_Management_View::Gui_Container_Item_Management_View() : m_bar(false) {}

Gui_Container_Item_Management_View::~Gui_Container_Item_Management_View() {
    // The bar is a member, so its window has to go before the member itself is destroyed.
    if (m_bar.m_hWnd) m_bar.DestroyWindow();
}

int Gui_Container_Item_Management_View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_Container_View::OnCreate(lpCreateStruct) == -1) return -1;
    // The 100 by 100 size is provisional; OnSize gives the bar the real one.
    if (!m_bar.CreateEx(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, CRect(0, 0, 100, 100), this, kBarId))
        return -1;
    return 0;
}

void Gui_Container_Item_Management_View::OnSize(UINT nType, int cx, int cy) {
    Gui_Container_View::OnSize(nType, cx, cy);
    // A size message can come before the bar has a window.
    if (m_bar.m_hWnd) m_bar.MoveWindow(0, 0, cx, cy, TRUE);
}

Gui_Container_List_Control* Gui_Container_Item_Management_View::getContainerListControl() { return m_bar.getListControl(); }

void Gui_Container_Item_Management_View::initialize(Frm_Container_Base* container) {
    Gui_Container_View::initialize(container);
    // The list is used without a null test, so the bar must have made it before initialize is
    // called.
    m_bar.getListControl()->bindContainer(container);
    startExternalUpdates();
}

BOOL Gui_Container_Item_Management_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_bar.m_hWnd && m_bar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return Gui_Container_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString Gui_Container_Item_Management_View::getTitle() {
    CWnd* main = AfxGetMainWnd();
    // The frame stands in when there is no main window; with neither, the title stays empty.
    if (!main || !main->GetSafeHwnd()) main = GetParentFrame();
    CString title;
    if (main && main->GetSafeHwnd()) main->GetWindowText(title);
    return title;
}

CString Gui_Container_Item_Management_View::getPageSetupName() {
    CString name;
    if (m_hWnd) GetWindowText(name);
    return name;
}

Gfc_Print_Child_Interface* Gui_Container_Item_Management_View::getPrintChild() {
    Gui_Container_List_Control* list = m_bar.getListControl();
    // A list object without a window is not offered for printing.
    return list && list->GetSafeHwnd() ? list : nullptr;
}
