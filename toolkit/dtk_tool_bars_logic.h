// DTKToolBarsLogic: what the "Toolbars" dialog and property page share. It keeps the host's
// list of toolbars (checked = shown; item data = the bar's id, items in id order) in step with
// the manager's bars, renames user toolbars through the name field, resets a built-in
// toolbar to its default buttons or deletes a user toolbar, makes new toolbars through the
// "New Toolbar" dialog, and holds the three look options the check boxes show until the
// host applies them to the manager (ApplyOptions: a window that is cancelled applies none).
//
// While it runs (Begin .. End) the host hears of the bars' events ("WM_BARNOTIFY",
// OnBarNotify); a dialog's logic also holds the manager in customise mode with the frame
// locked, so that buttons can be dragged between the toolbars while the dialog is up (a page
// leaves that to whoever runs its sheet).
#pragma once

#include <afx_check_list_box.h>
#include <afxwin.h>

class DTKCustomToolBar;
class DTKToolBarManager;

class DTKToolBarsLogic {
public:
    explicit DTKToolBarsLogic(DTKToolBarManager* pManager);
    DTKToolBarsLogic(const DTKToolBarsLogic&) = delete;
    DTKToolBarsLogic& operator=(const DTKToolBarsLogic&) = delete;

    // The host's controls taken over and filled and the options read from the manager; with
    // bCustomize, customise mode and the frame lock taken, pHost being the window on which
    // dropped buttons stay where they were.
    void Begin(CWnd* pHost, BOOL bCustomize);
    // The host no longer told of bars; the lock released and customise mode left when Begin
    // took them. Nothing is applied. Safe to call twice.
    void End();
    // The three options given to the manager (tool tips, cool look, large buttons).
    void ApplyOptions();

    // ---- The host's controls ----------------------------------------------------------------------
    void OnSelChange();
    // The name field changed: a user's edit renames the selected toolbar.
    void OnNameChange();
    // An item's check changed by the user: its toolbar shown or hidden.
    void OnCheckChange();
    // "&Reset" a built-in toolbar to the manager's default buttons, "&Delete" a user toolbar.
    void OnResetOrDelete();
    // "&New...": the name asked for, the toolbar made and floated below the top dock bar.
    // TRUE when a toolbar was made.
    BOOL OnNew();
    // An option check box clicked: its state kept (applied when the host ends).
    void OnOption(UINT nID);
    // "WM_BARNOTIFY".
    void OnBarNotify(UINT nBarID, UINT nEvent);

    // The bar of the selected item, null when none is selected or it is gone.
    DTKCustomToolBar* GetSelectedBar() const;
    CCheckListBox& GetList() { return m_list; }

    BOOL m_bToolTips = TRUE;
    BOOL m_bCoolLook = FALSE;
    BOOL m_bLargeButtons = FALSE;

private:
    DTKCustomToolBar* FindBar(UINT nBarID) const;
    int FindItem(UINT nBarID) const;
    // An item for the bar before the first item with a larger id; its index.
    int InsertItem(DTKCustomToolBar* pBar);
    void SetCheckBox(UINT nID, BOOL bCheck);

    DTKToolBarManager* m_pManager;
    CWnd* m_pHost = nullptr;
    CCheckListBox m_list;
    BOOL m_bBegun = FALSE;
    BOOL m_bCustomizing = FALSE;  // Begin took customise mode and the lock
    BOOL m_bFilling = FALSE;  // the program writes the name field: not the user's edit
};
