// What the entry commands ask of their selection.
#pragma once

class Aps_Kestravon_Entry;
class Gui_Contained_Command;

// The one entry the command works on: its single record, or the only record of its selection;
// null for no entry, several, or a record that is not an entry.
Aps_Kestravon_Entry* Cmd_SingleEntry(const Gui_Contained_Command& command);

// Whether the commands may put the entry's name on the program's command line or look its
// window up: only a name the entries' one rule takes (aps_entry_name.h). An old or damaged
// record's name may be of any length, and a quote in it would end the entry's text on the
// command line and add switches of its own.
bool Cmd_TakesEntryName(const Aps_Kestravon_Entry& entry);
