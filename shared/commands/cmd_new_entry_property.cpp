/*
 * Edits the template for new entries in a member entry that is loaded again on each run and saved
 * only on IDOK, so Cancel leaves the stored template alone.
 */
#include "commands/cmd_new_entry_property.h"

#include "commands/cmd_entry_sheet.h"

Gui_Command* Cmd_New_Entry_Property::clone(bool withContents) const {
    return withContents ? new Cmd_New_Entry_Property(*this) : new Cmd_New_Entry_Property;
}

void Cmd_New_Entry_Property::execute() {
    m_entry.loadNewEntryDefaults();
    m_entry.setDialogMode(Aps_Kestravon_Entry::NewEntryDefaults);
    CString overwriteAgreed;
    if (Cmd_RunEntrySheet(m_entry, overwriteAgreed) == IDOK) m_entry.saveAsNewEntryDefaults();
}
