/*
 * Runs the sheet on the live entry and decides afterwards whether the edit is kept. A copy taken
 * beforehand supplies the old name and the way back, and the checks of a new name come before the
 * store. Renaming takes the same path with another dialog mode.
 */
#include "commands/cmd_entry_property.h"

#include "classes/base/exc_application.h"
#include "commands/cmd_entry_sheet.h"
#include "commands/cmd_ids.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_pages/aps_entry_pages.h"

Gui_Contained_Command* Cmd_Entry_Property::clone(bool withContents) const {
    return withContents ? new Cmd_Entry_Property(*this) : new Cmd_Entry_Property;
}

bool Cmd_Entry_Property::isEnabledFor(Aps_Kestravon_Entry*, CCmdUI* ui) {
    if (ui) ui->Enable(TRUE);
    return true;
}

bool Cmd_Entry_Property::executeOn(Aps_Kestravon_Entry* entry) {
    if (m_propertiesMode) entry->setDialogMode(Aps_Kestravon_Entry::Properties);
    const Aps_Kestravon_Entry before(*entry);
    const CString oldName = before.getName();
    CString overwriteAgreed;
    if (Cmd_RunEntrySheet(*entry, overwriteAgreed) != IDOK) return false;
    const CString newName = entry->getName();
    if (newName != oldName) {
        if (Aps_FindEntryWindow(oldName)) EXC_THROW(new Exc_Application(IDS_CMD_RENAME_OLD_IN_USE, oldName, newName));
        if (Aps_FindEntryWindow(newName)) EXC_THROW(new Exc_Application(IDS_CMD_RENAME_NEW_IN_USE, oldName, newName));
        Aps_Kestravon_Entry_Container entries;
        // The outer test is case-sensitive, so "Office" changed to "OFFICE" gets this far, but
        // CompareNoCase gives 0, another stays false and no question is asked.
        const bool another = newName.CompareNoCase(oldName) != 0 && entries.containsName(newName);
        // Consent given on the sheet counts for that one name; if the user agreed to one name and
        // then typed another, the question is still asked.
        if (another && newName.CompareNoCase(overwriteAgreed) != 0 &&
            AfxMessageBox(IDS_CMD_ENTRY_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            *entry = before;
            return true;
        }
    }
    Aps_StoreEditedEntry(*entry, oldName);
    return true;
}

Gui_Contained_Command* Cmd_Entry_Rename::clone(bool withContents) const {
    return withContents ? new Cmd_Entry_Rename(*this) : new Cmd_Entry_Rename;
}

bool Cmd_Entry_Rename::executeOn(Aps_Kestravon_Entry* entry) {
    entry->setDialogMode(Aps_Kestravon_Entry::Rename);
    // Must be cleared before the base method runs, or that would put Properties mode over the
    // Rename mode just set.
    m_propertiesMode = 0;
    return Cmd_Entry_Property::executeOn(entry);
}

bool Cmd_Entry_Rename::isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) {
    const bool enabled = !entry->isEntryWindowOpen();
    if (ui) ui->Enable(enabled);
    return enabled;
}
