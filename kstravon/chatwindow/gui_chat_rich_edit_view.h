// Gui_Chat_Rich_Edit_View: a pane of the chat bar (the history above, the input below), filled
// by a Gui_Chat_Rich_Edit_Control. Commands that reach the pane go to the bar first (send,
// beep, fonts), then to the rich-edit view (the Edit menu). A pane prints the bar's history
// (the view that runs a print job must own what it prints): the bar's title and page set-up,
// the history's rich edit as the body.
#pragma once

#include "chatwindow/gui_chat_rich_edit_control.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"

class Gui_Chat_Bar;

class Gui_Chat_Rich_Edit_View : public Gui_Rich_Edit_View, public Gfc_Print_Parent_Interface {
    DECLARE_DYNCREATE(Gui_Chat_Rich_Edit_View)
public:
    Gui_Chat_Rich_Edit_View() = default;

    void setChatBar(Gui_Chat_Bar* bar) { m_bar = bar; }
    Gui_Chat_Rich_Edit_Control* getChatControl() const;

    Gui_Rich_Edit_Control* createControl() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- Gfc_Print_Parent_Interface: the bar's (the pane's own text without a bar) ---------
    CString getTitle() override;
    CString getPageSetupName() override;
    Gfc_Print_Child_Interface* getPrintChild() override;

private:
    Gui_Chat_Bar* m_bar = nullptr;  // not owned
    bool m_routing = false;         // a command is on its way through the bar
};
