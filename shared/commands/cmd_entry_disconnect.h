// 40058 Cmd_Ext_Disconnect: ends the connection with each selected entry, by telling the
// entry's open window (message 0x503); enabled while the entry is connected. It fails for an
// entry that has no open window, or whose name the entries' rule refuses.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_Ext_Disconnect : public Gui_Contained_Command_T<Aps_Kestravon_Entry> {
public:
    static constexpr UINT kId = 40058;

    Cmd_Ext_Disconnect() : Gui_Contained_Command_T(false, true) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::executeOn;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::isEnabledFor;
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;
};
