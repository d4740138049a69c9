// Gui_Phonebook_View: the phonebook window's view; its only child is the phonebook bar, which
// fills it. Opened on an empty phonebook it shows the "How to Begin" box once (posted to itself,
// so the window is up first). New Entry runs the new-entry wizard over the template and selects
// the entry it stored; the first entry of the phonebook brings the first-steps box for it. The
// entry table's nudge (40011, an entry changed elsewhere) shows the phonebook again.
//
// Commands reach the bar (and the selected entries' command objects through its list) before
// the view's own handlers. The menu texts of Properties, Rename and Delete name the entry when
// exactly one is selected; Properties and Rename open the selected entry's sheet (a command
// without a selected entry fails with Exc_Null_Ptr) and select the entry under its name after.
#pragma once

#include "classes/win32/gui/frames/gui_focus_view.h"
#include "entries/aps_kestravon_entry.h"
#include "phonebook/aps_phonebook_bar.h"

class Gui_Phonebook_View : public Gui_Focus_View {
    DECLARE_DYNCREATE(Gui_Phonebook_View)
public:
    static constexpr UINT kBarId = 50000;
    // Posted to the view by its initial update on an empty phonebook: show "How to Begin".
    static constexpr UINT kHowToBeginMessage = 0x500;

    Gui_Phonebook_View();
    ~Gui_Phonebook_View() override;

    Aps_Phonebook_Bar& getBar() { return m_bar; }
    CWnd* getListControl() override { return m_bar.getListControl(); }
    // While the new-entry wizard runs.
    bool isWizardRunning() const { return m_wizardRunning; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNewEntry();
    afx_msg void OnUpdateNewEntry(CCmdUI* pCmdUI);
    afx_msg void OnEntryChanged();
    afx_msg void OnFocusList();
    afx_msg void OnProperties();
    afx_msg void OnRename();
    afx_msg void OnUpdateEntrySheet(CCmdUI* pCmdUI);
    afx_msg LRESULT OnHowToBegin(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The menu text of a command on the selection; false for a command without one.
    bool setSelectionText(UINT nID, CCmdUI* pCmdUI);
    // Runs the sheet's command on a copy of the selected entry, then shows the phonebook again
    // with that entry selected.
    void runOnSelectedEntry(class Cmd_Entry_Property& command);

    Aps_Phonebook_Bar m_bar;
    Aps_Kestravon_Entry m_newEntry;  // what the new-entry wizard fills
    bool m_wizardRunning = false;
};
