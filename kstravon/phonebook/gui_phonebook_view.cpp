/*
 * Keeps one bar stretched over the view and turns menu commands into work on the entry selected in
 * it. OnCmdMsg offers a command to the bar first and falls back on the message map here. The
 * handlers that change or reload entries follow one order: take a copy or the name of the entry,
 * do the work, refresh the bar, then select by record. No pointer from getSelectedEntry is used
 * after a refresh.
 */
#include "phonebook/gui_phonebook_view.h"

#include "classes/base/exc_runtime.h"
#include "commands/cmd_entry_property.h"
#include "firststeps/gui_how_to_begin_dialog.h"
#include "phonebook/new_entry.h"
#include "phonebook/phonebook_ids.h"

IMPLEMENT_DYNCREATE(Gui_Phonebook_View, Gui_Focus_View)

BEGIN_MESSAGE_MAP(Gui_Phonebook_View, Gui_Focus_View)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(ID_PHONEBOOK_NEW_ENTRY, OnNewEntry)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_NEW_ENTRY, OnUpdateNewEntry)
    ON_COMMAND(ID_PHONEBOOK_ENTRY_CHANGED, OnEntryChanged)
    ON_COMMAND(ID_PHONEBOOK_FOCUS_LIST, OnFocusList)
    ON_COMMAND(ID_PHONEBOOK_PROPERTIES, OnProperties)
    ON_COMMAND(ID_PHONEBOOK_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_PROPERTIES, OnUpdateEntrySheet)
    ON_UPDATE_COMMAND_UI(ID_PHONEBOOK_RENAME, OnUpdateEntrySheet)
    ON_MESSAGE(Gui_Phonebook_View::kHowToBeginMessage, OnHowToBegin)
END_MESSAGE_MAP()

Gui_Phonebook_View::Gui_Phonebook_View() = default;

// When the view's window has already gone, the bar went with it as a child and its handle is null,
// so there is nothing left to destroy.
Gui_Phonebook_View::~Gui_Phonebook_View() {
    if (m_bar.m_hWnd) m_bar.DestroyWindow();
}

int Gui_Phonebook_View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_Focus_View::OnCreate(lpCreateStruct) == -1) return -1;
    // Returning -1 from the WM_CREATE handler makes the creation of the view fail. The 100 by 100
    // size is provisional, since OnSize fits the bar to the client area.
    if (!m_bar.CreateEx(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, CRect(0, 0, 100, 100), this, kBarId))
        return -1;
    return 0;
}

void Gui_Phonebook_View::OnSize(UINT nType, int cx, int cy) {
    Gui_Focus_View::OnSize(nType, cx, cy);
    // A size message can come before OnCreate has made the bar, hence the check of its handle.
    if (m_bar.m_hWnd) m_bar.MoveWindow(0, 0, cx, cy, TRUE);
}

void Gui_Phonebook_View::OnInitialUpdate() {
    Gui_Focus_View::OnInitialUpdate();
    m_bar.refresh();
    // The count is read after the refresh: with one row or more, row 0 is selected.
    if (m_bar.getTable().GetCount() > 0)
        m_bar.selectRow(0);
    else
        PostMessage(kHowToBeginMessage);
}

LRESULT Gui_Phonebook_View::OnHowToBegin(WPARAM, LPARAM) {
    Gui_How_To_Begin_Dialog box(Gui_How_To_Begin_Dialog::kHowToBeginTemplate, GetParentFrame());
    box.DoModal();
    return 0;
}

void Gui_Phonebook_View::OnNewEntry() {
    // The wizard is modal but messages still run, so the command could come again. A second run
    // would write into the same m_newEntry.
    if (m_wizardRunning) return;
    m_wizardRunning = true;
    bool stored = false;
    try {
        stored = Aps_RunNewEntryWizard(m_newEntry, GetParentFrame());
    } catch (...) {
        // Without this reset an exception would leave New Entry disabled for as long as the view
        // lives.
        m_wizardRunning = false;
        throw;
    }
    m_wizardRunning = false;
    if (!stored) return;
    m_bar.refresh();
    m_bar.selectRecord(m_newEntry);
    Aps_ShowFirstEntryStepsIfFirst(GetParentFrame());
}

void Gui_Phonebook_View::OnUpdateNewEntry(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_wizardRunning); }

void Gui_Phonebook_View::OnEntryChanged() {
    // The selection follows the entry that was selected, when it is still there.
    Aps_Kestravon_Entry* selected = m_bar.getSelectedEntry();
    // The name is copied before the refresh. An empty one means that nothing was selected, so no
    // row is looked for.
    const CString name = selected ? selected->getName() : CString();
    m_bar.refresh();
    if (name.IsEmpty()) return;
    Aps_Kestravon_Entry key;
    key.setName(name);
    m_bar.selectRecord(key);
}

void Gui_Phonebook_View::OnFocusList() {
    if (CWnd* list = getListControl())
        if (list->GetSafeHwnd()) list->SetFocus();
}

bool Gui_Phonebook_View::setSelectionText(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
    case ID_PHONEBOOK_PROPERTIES:
        pCmdUI->SetText(m_bar.selectionText(IDS_PHONEBOOK_PROPERTIES_ONE, IDS_PHONEBOOK_PROPERTIES));
        return true;
    case ID_PHONEBOOK_RENAME:
        pCmdUI->SetText(m_bar.selectionText(IDS_PHONEBOOK_RENAME_ONE, IDS_PHONEBOOK_RENAME));
        return true;
    default:
        return false;
    }
}

BOOL Gui_Phonebook_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The text first; whether the command is enabled is its command object's to say.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra && !pHandlerInfo && m_bar.m_hWnd)
        setSelectionText(nID, static_cast<CCmdUI*>(pExtra));
    // The bar comes after the text is set, because returning TRUE here ends the routing. A call
    // with pHandlerInfo set only asks who would handle the command, so it changes no text.
    if (m_bar.m_hWnd && m_bar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return Gui_Focus_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Gui_Phonebook_View::runOnSelectedEntry(Cmd_Entry_Property& command) {
    Aps_Kestravon_Entry* selected = m_bar.m_hWnd ? m_bar.getSelectedEntry() : nullptr;
    if (!selected) EXC_THROW(new Exc_Null_Ptr);
    Aps_Kestravon_Entry entry(*selected);
    // The command works on the local copy, and the same copy is the key for the selection
    // afterwards, so a name changed in it is the one looked for.
    command.setItem(&entry);
    if (!command.isEnabled(nullptr)) return;
    command.execute();
    m_bar.refresh();
    m_bar.selectRecord(entry);
}

void Gui_Phonebook_View::OnProperties() {
    Cmd_Entry_Property properties;
    runOnSelectedEntry(properties);
}

void Gui_Phonebook_View::OnRename() {
    Cmd_Entry_Rename rename;
    runOnSelectedEntry(rename);
}

void Gui_Phonebook_View::OnUpdateEntrySheet(CCmdUI* pCmdUI) {
    Aps_Kestravon_Entry* selected = m_bar.m_hWnd ? m_bar.getSelectedEntry() : nullptr;
    if (!selected) {
        pCmdUI->Enable(FALSE);
        return;
    }
    Aps_Kestravon_Entry entry(*selected);
    // Rename asks its command object whether the entry allows it; Properties needs only a selected
    // entry.
    if (pCmdUI->m_nID == ID_PHONEBOOK_RENAME) {
        Cmd_Entry_Rename rename;
        rename.setItem(&entry);
        pCmdUI->Enable(rename.isEnabled(nullptr));
        return;
    }
    pCmdUI->Enable(TRUE);
}
