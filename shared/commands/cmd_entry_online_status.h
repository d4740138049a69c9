// 40123 Cmd_Entry_Online_Status: the item that shows the other person's address: the entry's
// current address when it knows one, else the address of its connection settings, else
// "Unknown" (also without an entry). The item itself does nothing.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_Entry_Online_Status : public Gui_Contained_Command_T<Aps_Kestravon_Entry> {
public:
    static constexpr UINT kId = 40123;

    Gui_Contained_Command* clone(bool withContents) const override;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::executeOn;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::isEnabledFor;
    bool isEnabled(CCmdUI* ui) override;
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;

    // The address text shown for the entry (null: no entry).
    static CString AddressText(const Aps_Kestravon_Entry* entry);
};
