// Aps_Phonebook_Bar: the phonebook's list of entries under its caption " Phonebook", with three
// buttons that switch the list between large icons, list and details (no small icons). A
// right click on the list with exactly one entry selected offers the "Entry Popup" of menu
// 230, anywhere else the "Phonebook Popup"; their commands go to the thread's main window,
// which routes them through the view to the command objects on the selected entries. Delete
// (32773) deletes the selected entries, each after what the entry says (Gui_Edit_Interface).
//
// The bar prints its list (the window's print commands find it near the focus): the main
// window's text as the title, its page set-up kept as "Phonebook".
//
// The bar lives on the phonebook window's thread.
#pragma once

#include "classes/gui/gui_context_menu_interface.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "entries/aps_kestravon_entry_container.h"

class Aps_Phonebook_Bar : public Gui_File_Management_Bar,
                          public Gui_Context_Menu_Interface,
                          public Gfc_Print_Parent_Interface {
    DECLARE_DYNAMIC(Aps_Phonebook_Bar)
public:
    // The two pop-up menus of menu 230.
    static constexpr int kEntryPopup = 0;
    static constexpr int kPhonebookPopup = 1;

    Aps_Phonebook_Bar();
    ~Aps_Phonebook_Bar() override;

    Aps_Kestravon_Entry_Container& getTable() { return m_table; }
    // The list's entries again from the table.
    void refresh();
    // The selected entry (the first when several are); null when none is. A row that holds
    // another kind of record throws Exc_Bad_Cast.
    Aps_Kestravon_Entry* getSelectedEntry();
    // Which pop-up a right click at the screen point offers.
    int popupAt(CPoint screenPoint);
    // The menu text of a command on the selection: the one-entry form with the entry's name
    // when exactly one entry is selected, else the plain form.
    CString selectionText(UINT oneEntryText, UINT plainText);

    // ---- Gfc_Print_Parent_Interface -----------------------------------------------------------
    CString getTitle() override;
    CString getPageSetupName() override;
    Gfc_Print_Child_Interface* getPrintChild() override { return getListControl(); }

    // ---- Gui_Context_Menu_Interface ----------------------------------------------------------
    CWnd* menuCommandWindow() override;

    // A click of the right button beside the list (the bar's own menu).
    void onContextMenu(CWnd* pWnd, CPoint point) override;
    // A right click on the list pops up the bar's menus in place of the list's own.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    Aps_Kestravon_Entry_Container m_table;  // the bar's thread only
};
