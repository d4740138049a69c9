// Gui_Container_List_Control: the rows of one record table in a list control. Each row keeps
// its own copy of a record as its item data; the columns, images, texts, order, double click,
// context menu, Delete, dragging out and dropping in all come from the records' sides
// (Gui_ListCtrl_Interface, Gui_Edit_Interface, Gui_Drag_Interface, Gui_Drop_Interface,
// Gui_Context_Menu_Interface). Commands registered as contained commands work on the rows the
// user selected. Gui_FileDlg_Container_List_Control is the same list without the double click.
#pragma once

#include <afxcmn.h>

#include "classes/gui/gui_context_menu_interface.h"
#include "classes/gui/gfc_worker.h"
#include "classes/records/frmbase.h"
#include "classes/records/frmiter.h"
#include "classes/win32/gui/lists/gui_list_control.h"

class Gui_Container_List_Control;

// The selected rows of a container list as an iterator over their records: First is the first
// selected row, Next the next selected one; Current is null once the walk is done.
class Gui_List_Control_Iterator : public Frm_Iterator_Base {
public:
    explicit Gui_List_Control_Iterator(Gui_Container_List_Control* list) : m_list(list) {}
    int GetCount() override;
    void First() override;
    // The walk ends.
    void Last() override { m_row = -1; }
    void Next() override;
    bool IsDone() override { return m_row == -1; }
    Gfc_Contained* Current() override;
    Frm_Container_Base* GetContainer() override;
    void ForEach(Gfc_Unary_Function<Gfc_Contained, void>& function) override;

private:
    Gui_Container_List_Control* m_list;
    int m_row = -1;
};

// Deletes the selected rows of a container list with what their records say: every selected
// row is asked once, in order; a row whose record may not be deleted now is passed over (and
// stays selected); a record whose deletion fails ends the work, leaving it and the rows after
// it. Deleted records leave the table too.
class Gui_List_Delete_Worker : public Gfc_Worker {
public:
    explicit Gui_List_Delete_Worker(Gui_Container_List_Control* list);

protected:
    // Nothing runs unless a selected record can be deleted and the first such agrees to it
    // (confirmDelete).
    bool Begin() override;
    bool DoItem(unsigned itemIndex) override;
    void End(bool completed) override;
    CString GetItemText(unsigned itemIndex) override;

private:
    int NextSelected() const;

    Gui_Container_List_Control* m_list;
    int m_after = -1;  // the next row asked is the first selected row after this one
    bool m_locked = false;
};

class Gui_Container_List_Control : public Gui_List_Control, public Gui_Context_Menu_Interface, public Frm_Table_View {
    DECLARE_DYNAMIC(Gui_Container_List_Control)
public:
    explicit Gui_Container_List_Control(const CString& name = CString());
    // Deletes the iterator it owns.
    ~Gui_Container_List_Control() override;

    // Shows the table's records (a null table changes nothing); the table before.
    Frm_Container_Base* bindContainer(Frm_Container_Base* container);
    // Shows the iterator's records; the iterator before when it was the caller's (one the list
    // made itself is deleted), else null.
    Frm_Iterator_Base* setIterator(Frm_Iterator_Base* iterator);
    Frm_Container_Base* getContainer() const { return m_container; }
    // A row for a copy of the record (row -1: after the last); the new row, -1 on failure.
    int insertRecord(const Gfc_Contained& record, int row = -1);
    // The row's record (its copy), null when the row has none.
    Gfc_Contained* getRecord(int row) const;
    Gfc_Contained* getFirstSelectedRecord() const;
    // The rows again from the table (a fresh iterator), then repainted.
    void Reload() override;
    const CString& getName() const { return m_name; }
    void setName(const CString& name) { m_name = name; }
    bool isDraggingFromHere() const { return m_draggingFromHere; }
    int getDropHighlightRow() const { return m_dropRow; }

    // ---- List operations ----------------------------------------------------------------------
    void refresh() override;
    bool freeRow(int row) override;
    void doubleClick(UINT flags, int x, int y) override;
    void contextMenu(CWnd* pWnd, CPoint point) override;
    void deleteCommand() override;
    void beginDrag(int button, CPoint point) override;
    void dragEnter() override;
    DROPEFFECT dragOver(int row, COleDataObject* data, DWORD keyState) override;
    DROPEFFECT drop(int row, COleDataObject* data, DWORD keyState, DROPEFFECT dropEffect, DROPEFFECT allowed,
                    CPoint point) override;
    void dragLeave() override;

    // ---- Gui_Context_Menu_Interface: the View submenu ----------------------------------------
    bool fillMenu(CMenu* menu, bool severalSelected) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The drop source of a drag out of the list, owned by the caller; the system's here. The
    // rectangle is the list's window in screen coordinates.
    virtual COleDropSource* makeDropSource(const CRect& listRect);

    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfoW(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnStartDrag(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK CompareRecords(LPARAM item1, LPARAM item2, LPARAM sortParameter);
    void fill(Frm_Iterator_Base* iterator);
    void clearDropHighlight();
    bool canDragRecords();
    bool canDropOnRecords();
    bool routeCommand(UINT nID, int nCode, void* pExtra);

    int m_dropRow = -1;
    bool m_draggingFromHere = false;
    bool m_ownsIterator = false;
    Frm_Iterator_Base* m_iterator = nullptr;
    Frm_Container_Base* m_container = nullptr;
    CString m_name;
};

// The list of the file dialogs: a double click does nothing.
class Gui_FileDlg_Container_List_Control : public Gui_Container_List_Control {
public:
    using Gui_Container_List_Control::Gui_Container_List_Control;
    void doubleClick(UINT, int, int) override {}
};
