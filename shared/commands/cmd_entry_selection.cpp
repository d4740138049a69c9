/*
 * Reduces a command's selection to one entry, or to null when it does not come down to exactly
 * one, and checks an entry's name against the naming rule.
 */
#include "commands/cmd_entry_selection.h"

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry.h"

Aps_Kestravon_Entry* Cmd_SingleEntry(const Gui_Contained_Command& command) {
    Frm_Iterator_Base* selection = command.getIterator();
    if (!selection) return dynamic_cast<Aps_Kestravon_Entry*>(command.getItem());
    if (selection->GetCount() != 1) return nullptr;
    // This moves the command's own iterator, so a caller that is walking it loses its position.
    selection->First();
    return selection->IsDone() ? nullptr : dynamic_cast<Aps_Kestravon_Entry*>(selection->Current());
}

bool Cmd_TakesEntryName(const Aps_Kestravon_Entry& entry) { return Aps_IsValidEntryName(entry.getName()); }
