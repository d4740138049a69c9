// The entry's property sheet (Cmd_Entry_Property) and the same sheet to rename the entry
// (Cmd_Entry_Rename), both under id 999999, which no menu uses: they are reached by class.
//
// The sheet edits the entry; on OK it is stored: with its name unchanged it updates its record.
// With a new name it is refused while a window of the old name or of the new one is open
// (Exc_Application, strings 15373 and 15372, which the command's caller shows); when another
// entry has the new name the user is asked whether to overwrite it (unless the sheet already
// asked), and No leaves everything as it was; otherwise the entry takes the new name with all
// its data (the entry table's rename). The result is false only when the sheet was cancelled.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_Entry_Property : public Gui_Contained_Command_T<Aps_Kestravon_Entry> {
public:
    static constexpr UINT kId = 999999;

    Cmd_Entry_Property() = default;
    Gui_Contained_Command* clone(bool withContents) const override;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::executeOn;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::isEnabledFor;
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;

protected:
    // Set: the sheet opens as the entry's properties (dialog mode 3); clear: in the mode the
    // entry already has.
    unsigned char m_propertiesMode = 1;
};

class Cmd_Entry_Rename : public Cmd_Entry_Property {
public:
    Gui_Contained_Command* clone(bool withContents) const override;
    using Cmd_Entry_Property::executeOn;
    using Cmd_Entry_Property::isEnabledFor;
    // The sheet in rename mode (5).
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    // Only while no window of the entry is open.
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;
};
