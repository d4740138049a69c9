// What the entry commands ask of their selection.
#pragma once

class Aps_Kestravon_Entry;
class Gui_Contained_Command;

// The one entry the command works on: its single record, or the only record of its selection;
// null for no entry, several, or a record that is not an entry.
Aps_Kestravon_Entry* Cmd_SingleEntry(const Gui_Contained_Command& command);
