// The entry's properties and rename, run from the menu of an entry file: the program's sheet
// (Cmd_Entry_Property, Cmd_Entry_Rename's mode), and then the entry file Explorer showed the
// menu on follows the entry's new name in its own folder, wherever that is: the file of the
// old name goes from that folder and one of the new name is written there. A name changed
// only in letter case counts as a new name. Made for one verb and destroyed with it.
#pragma once

#include "commands/cmd_entry_property.h"

class Cmd_Entry_Shell_Property : public Cmd_Entry_Property {
public:
    explicit Cmd_Entry_Shell_Property(const CString& entryFilePath);
    Gui_Contained_Command* clone(bool withContents) const override;
    using Cmd_Entry_Property::executeOn;
    using Cmd_Entry_Property::isEnabledFor;
    // False only when the sheet was cancelled.
    bool executeOn(Aps_Kestravon_Entry* entry) override;

protected:
    CString m_entryFilePath;
};

class Cmd_Entry_Shell_Rename : public Cmd_Entry_Shell_Property {
public:
    explicit Cmd_Entry_Shell_Rename(const CString& entryFilePath) : Cmd_Entry_Shell_Property(entryFilePath) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    using Cmd_Entry_Shell_Property::executeOn;
    // The sheet in rename mode (5).
    bool executeOn(Aps_Kestravon_Entry* entry) override;
};
