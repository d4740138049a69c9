// Gui_List_Control: the system's list view as the program uses it. A named list remembers its
// view style, column widths and sort column in the table "\Desktop Configuration" (qualified
// by its name); a click on a column header sorts by that column (again: the other way round);
// the context menu may offer a View submenu; it follows the desktop's single-click and
// grid-line settings; it answers the Edit menu's Select All and Invert Selection; and it is an
// OLE drop target that hands each drag to overridable operations with the row under the
// cursor. It prints its rows (all, or the selected ones) as the body of a print job, the
// columns that fit the page side by side under their headings. It knows nothing about records (Gui_Container_List_Control binds one to a table).
#pragma once

#include <afxcmn.h>
#include <afxole.h>

#include <array>
#include <vector>

#include "classes/gui/gui_edit_menu_interface.h"
#include "classes/gui/gui_list_control_settings.h"
#include "classes/win32/gui/dragdrop/bse_drop_target.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/lists/gui_image_list.h"
#include "classes/win32/gui/lists/gui_list_ids.h"

class Gui_List_Control;

// Hands the drags over a list control to the control, with the row under the cursor.
class Gui_List_Control_Drop_Target : public Bse_Drop_Target {
public:
    DROPEFFECT dragEnter(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) override;
    DROPEFFECT dragOver(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) override;
    DROPEFFECT drop(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT dropEffect, DROPEFFECT dropList,
                    CPoint point) override;
    void dragLeave(CWnd* pWnd) override;
};

class Gui_List_Control : public CListCtrl, public Gui_Edit_Menu_Interface, public Gfc_Print_Child_Interface {
    DECLARE_DYNAMIC(Gui_List_Control)
public:
    // The comparison LVM_SORTITEMS calls: two rows' item data and the sort parameter (the
    // column in the high word, ascending in the low byte).
    using Sort_Comparison = int(CALLBACK*)(LPARAM item1, LPARAM item2, LPARAM sortParameter);

    // An empty name: the list keeps no settings.
    explicit Gui_List_Control(const CString& settingsName = CString());
    ~Gui_List_Control() override;

    // ---- Overridable operations -----------------------------------------------------------
    // Frees every row and deletes it; with deleteColumns every column too. Tells the parent
    // (WM_GUI_LIST_CHANGED posted).
    virtual void deleteAllItems(bool deleteColumns);
    // Frees the row, then deletes it.
    virtual bool deleteItem(int row);
    virtual void dragEnter();
    // row: the row under the cursor, -1 for none. The effect a drop would have; 0 here.
    virtual DROPEFFECT dragOver(int row, COleDataObject* data, DWORD keyState);
    virtual DROPEFFECT drop(int row, COleDataObject* data, DWORD keyState, DROPEFFECT dropEffect, DROPEFFECT allowed,
                            CPoint point);
    virtual void dragLeave();
    // Follows the end of the list again and redraws every row.
    virtual void refresh();
    // Frees what the row's item data hold; nothing here.
    virtual bool freeRow(int row);
    virtual void loadSettings();
    // button: LVN_BEGINDRAG's or LVN_BEGINRDRAG's; nothing here.
    virtual void beginDrag(int button, CPoint point);
    // With the View submenu asked for, the parent gets WM_CONTEXTMENU (it builds the menu).
    virtual void contextMenu(CWnd* pWnd, CPoint point);
    // The Delete key and command 40012; nothing here.
    virtual void deleteCommand();
    // With exactly one row selected: a double click on it.
    virtual void openSelected();
    virtual void doubleClick(UINT flags, int x, int y);
    virtual void saveSettings();

    // ---- Columns and rows -------------------------------------------------------------------
    // The width: the one stored for the column; else widthInChars average characters, or
    // (0) the heading's width plus a small icon; a width found is stored. The column's index,
    // -1 on failure.
    int insertColumn(int column, const CString& heading, int widthInChars, int format = LVCFMT_LEFT);
    int insertColumn(int column, UINT headingId, int widthInChars, int format = LVCFMT_LEFT);
    int getColumnCount() const { return m_columnCount; }
    // Makes the rows' names (the first column's texts) show whole. In the details view the
    // first column, while it has the width insertColumn first gave it or the one this fit last
    // gave it (not one the user set), grows to its widest name; the icon view spaces its icons
    // for the widest name. Either grows to at most three times its first size, so that one long
    // name does not push the rest out of sight, and never gets narrower than that first size.
    // A fitted width is never stored as the column's (see fitColumn).
    void fitNames();
    // Gives the column a width fitted to the texts it shows now, from the width it had (from):
    // that width, not the fitted one, is stored with the list's settings while the column
    // keeps the fitted width, so that the next opening fits its own texts again; a width the
    // user sets afterwards is stored as it is.
    void fitColumn(int column, int from, int width);
    bool setSubItemText(const CString& text, int row, int column);
    // The first row from start (-1: from the beginning) whose text is text, or begins with it
    // (partial); -1 when none.
    int findItem(const CString& text, int start = -1, bool partial = false) const;
    // Row -1: the last row. Selected, focused and scrolled into view.
    void selectRow(int row);
    bool findAndSelect(const CString& text);

    // ---- Order and looks ----------------------------------------------------------------------
    void sort(int column, bool ascending);
    // The stored sort again (when there is one).
    void resort();
    // LVS_ICON, LVS_SMALLICON, LVS_LIST or LVS_REPORT; a style not allowed changes nothing.
    // The style before.
    int setViewStyle(int style);
    int getViewStyle() const;
    // Exc_Object_Not_Found for a style that is none of the four.
    void setViewAllowed(int style, bool allowed);
    bool isViewAllowed(int style) const;
    int allowedViewCount() const;
    void setReadOnly(bool readOnly, bool greyed);
    bool isReadOnly() const { return m_readOnly; }
    bool isUserScrolled() const { return m_userScrolled; }
    void setViewMenu(bool viewMenu) { m_viewMenu = viewMenu; }
    bool hasViewMenu() const { return m_viewMenu; }
    // Appends the View submenu of the allowed views (the current one checked), after a
    // separator when the menu has items; nothing with fewer than two allowed views.
    void appendViewMenu(CMenu* menu) const;
    const Gui_List_Control_Settings& getSettings() const { return m_settings; }
    bool hasSettings() const { return m_hasSettings; }
    const CString& getSettingsName() const { return m_settingsName; }
    Gui_Image_List* getLargeImageList() { return &m_largeImages; }
    Gui_Image_List* getSmallImageList() { return &m_smallImages; }
    // Attaches both image lists to the control again.
    void attachImageLists();
    // Registered on the window while it exists.
    Gui_List_Control_Drop_Target& getDropTarget() { return m_dropTarget; }

    // ---- Gui_Edit_Menu_Interface ------------------------------------------------------------
    bool canInvertSelection() override;
    bool canSelectAll() override;
    void invertSelection() override;
    void selectAll() override;

    // ---- Gfc_Print_Child_Interface: the rows as a print job's body --------------------------
    // Keeps a header line for the column headings, offers the selection (chosen with more
    // than one row selected) and the pages of all rows.
    bool preparePrinting(Gfc_Print& job) override;
    // Takes the columns that fit the page's width with their headings, and the rows to print.
    void beginPrinting(Gfc_Print& job) override;
    // The rows of the job's current page.
    void printPage(Gfc_Print& job) override;
    void endPrinting(Gfc_Print& job) override;
    // Shows the first row of the page the preview showed last.
    void endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) override;

    // The view-menu entry of a style, and back: Exc_Out_Of_Range for an entry outside 0-3.
    static int viewEntryStyle(int entry);

protected:
    // The list keeps settings under this name from now on (a subclass names them by what
    // it shows).
    void setSettingsName(const CString& name);
    // Replaces the comparison: LVM_SORTITEMS hands it the rows' item data as they are.
    void setSortComparison(Sort_Comparison comparison) { m_comparison = comparison; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnViewCommand(UINT nID);
    afx_msg void OnDeleteCommand();
    DECLARE_MESSAGE_MAP()

private:
    void sortByText(LPARAM sortParameter);
    void storeColumnWidths();

    // A column's heading as the control shows it.
    CString columnHeading(int column) const;

    // Between the print steps: the columns printed (from the first), their places in average
    // characters, the header line of their headings and the rows printed.
    int m_printColumnCount = 0;
    int m_printFirstColumn = 0;
    std::vector<int> m_printPositions;
    int m_printHeadingLine = 0;
    std::vector<int> m_printRows;

    Gui_Image_List m_largeImages;
    Gui_Image_List m_smallImages;
    int m_columnCount = 0;
    // For fitNames: the first column's first width; the icon view's first horizontal spacing.
    int m_firstNameWidth = 0;
    int m_firstIconSpacing = 0;
    // By column: the width fitColumn last gave it and the width it was fitted from (0, 0 for
    // a column never fitted).
    struct Column_Fit {
        int from = 0;
        int fitted = 0;
    };
    std::vector<Column_Fit> m_fits;
    bool m_hasSettings = false;
    bool m_viewMenu = false;
    bool m_readOnly = false;
    CString m_settingsName;
    Gui_List_Control_Settings_Container m_settingsTable;
    Sort_Comparison m_comparison = nullptr;  // null: the rows' texts in the sort column
    bool m_userScrolled = false;
    Gui_List_Control_Settings m_settings;
    Gui_List_Control_Drop_Target m_dropTarget;
    std::array<bool, 4> m_viewAllowed = {true, true, true, true};  // by style value
};
