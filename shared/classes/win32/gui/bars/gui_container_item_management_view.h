// Gui_Container_Item_Management_View: a view of one record table shown in a file management
// bar (the list under its toolbar) that fills the view's client area. The bar, and through it
// the list, sees the commands first; records arriving from elsewhere are added as in every
// container view. It prints the list: titled with the main window's text, its page set-up
// kept under the view's own text.
#pragma once

#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/lists/gui_container_view.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"

class Gui_Container_Item_Management_View : public Gui_Container_View, public Gfc_Print_Parent_Interface {
    DECLARE_DYNCREATE(Gui_Container_Item_Management_View)
public:
    static constexpr UINT kBarId = 50000;

    Gui_Container_Item_Management_View();
    ~Gui_Container_Item_Management_View() override;

    // The bar's list.
    Gui_Container_List_Control* getContainerListControl() override;
    Gui_File_Management_Bar& getBar() { return m_bar; }
    // The table, then the bar's list bound to it, then the worker when its records arrive
    // from elsewhere.
    void initialize(Frm_Container_Base* container) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- Gfc_Print_Parent_Interface -----------------------------------------------------------
    // The main window's text (else the frame's).
    CString getTitle() override;
    // The view's window text.
    CString getPageSetupName() override;
    // The bar's list, or none before the bar has one.
    Gfc_Print_Child_Interface* getPrintChild() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    Gui_File_Management_Bar m_bar;
};
