// Gui_File_Management_Bar: a dockable bar showing one record list (a container list control)
// under the bar's small toolbar, optionally with a status bar below it. The toolbar offers the
// list's four view styles and "Up One Level"; a double click on a row opens it; commands the
// bar does not handle go on to the list (so the Edit menu reaches it). It is the base of the
// collector bar and of the explorer bar.
#pragma once

#include <afxext.h>

#include "classes/records/gfccont.h"
#include "classes/win32/gui/bars/gui_bar_ids.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/bars/gui_toolbar_control_bar.h"

class Gui_File_Management_Bar : public Gui_ToolBar_ControlBar {
    DECLARE_DYNAMIC(Gui_File_Management_Bar)
public:
    explicit Gui_File_Management_Bar(bool withStatusBar = false);
    ~Gui_File_Management_Bar() override;

    // ---- Own overridables, in slot order ---------------------------------------------------------
    // Whether "Up One Level" is impossible.
    virtual bool isAtTop();
    // A row was double-clicked.
    virtual void openItem(int row);
    virtual void upOneLevel();
    // The list's contents changed (rows deleted, emptied).
    virtual void onListChanged();

    // ---- Toolbar and list ----------------------------------------------------------------------
    // View buttons at the toolbar's start, for each GUI_BAR_VIEW_* flag set, in the order large
    // icons, small icons, list, details.
    void addViewButtons(UINT flags);
    int getSelectedCount();
    Gui_Container_List_Control* getListControl() { return &m_list; }
    // Row -1: the last row. Selected, focused and scrolled into view; the list takes the focus.
    void selectRow(int row);
    // The record's row, when the list shows it, selected as selectRow; the list takes the focus.
    void selectRecord(const Gfc_Contained& record);
    bool hasStatusBar() const { return m_withStatusBar; }
    CStatusBar* getStatusBar() { return m_withStatusBar ? &m_statusBar : nullptr; }
    // Where the list lies (client coordinates).
    const CRect& getListRect() const { return m_listRect; }

    // ---- Overrides ---------------------------------------------------------------------------
    bool getToolTipText(UINT id, NMHDR* header) override;
    // The list prepares the menu when the cursor lies over it.
    void OnContextMenuHook(CMenu* pMenu) override;
    // An empty pop-up menu, prepared as above, tracked at the point.
    void onContextMenu(CWnd* pWnd, CPoint point) override;
    // The bar's own routing first, then the list's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Puts the list (and the status bar) under the toolbar and caption.
    virtual void layoutList();
    // Moves the list and the status bar to m_listRect.
    void placeList();
    int statusBarHeight();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnUpOneLevel();
    afx_msg void OnUpdateUpOneLevel(CCmdUI* pCmdUI);
    afx_msg void OnViewStyle(UINT nID);
    afx_msg void OnUpdateViewStyle(CCmdUI* pCmdUI);
    afx_msg LRESULT OnListChangedMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    Gui_Container_List_Control m_list;
    CStatusBar m_statusBar;
    bool m_withStatusBar;
    CRect m_listRect;
};
