/*
 * Lets a pane act for its bar: commands and print questions go to m_bar first, and the pane's own
 * base class, control or resource string answers when no bar is set.
 */
#include "chatwindow/gui_chat_rich_edit_view.h"

#include "chatwindow/gui_chat_bar.h"

IMPLEMENT_DYNCREATE(Gui_Chat_Rich_Edit_View, Gui_Rich_Edit_View)

Gui_Chat_Rich_Edit_Control* Gui_Chat_Rich_Edit_View::getChatControl() const {
    // Null when the control is of another class.
    return DYNAMIC_DOWNCAST(Gui_Chat_Rich_Edit_Control, getControl());
}

Gui_Rich_Edit_Control* Gui_Chat_Rich_Edit_View::createControl() { return new Gui_Chat_Rich_Edit_Control(true); }

BOOL Gui_Chat_Rich_Edit_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The bar routes commands to the focused pane first; this flag keeps the two from passing
    // one command back and forth.
    if (m_bar && !m_routing) {
        m_routing = true;
        const BOOL handled = m_bar->routeOwnCommand(nID, nCode, pExtra, pHandlerInfo);
        m_routing = false;
        if (handled) return TRUE;
    }
    // Reached without a bar, when the bar did not handle the command, or when the bar routes it
    // back here while m_routing is set.
    return Gui_Rich_Edit_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString Gui_Chat_Rich_Edit_View::getTitle() { return m_bar ? m_bar->getTitle() : CString(); }

CString Gui_Chat_Rich_Edit_View::getPageSetupName() {
    return m_bar ? m_bar->getPageSetupName() : Osc_ResourceString(IDS_CHAT_PRINT_NAME);
}

Gfc_Print_Child_Interface* Gui_Chat_Rich_Edit_View::getPrintChild() {
    return m_bar ? m_bar->getPrintChild() : getControl();
}
