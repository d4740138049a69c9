/*
 * Puts the address into the menu item's own text: the enabled check writes it through the CCmdUI
 * and then hands over to the base class. Choosing the item reports success and changes nothing.
 */
#include "commands/cmd_entry_online_status.h"

#include "commands/cmd_entry_selection.h"
#include "commands/cmd_ids.h"

Gui_Contained_Command* Cmd_Entry_Online_Status::clone(bool withContents) const {
    return withContents ? new Cmd_Entry_Online_Status(*this) : new Cmd_Entry_Online_Status;
}

CString Cmd_Entry_Online_Status::AddressText(const Aps_Kestravon_Entry* entry) {
    if (entry) {
        if (!entry->getCurrentAddress().IsEmpty()) return entry->getCurrentAddress();
        if (!entry->getConnectSettings().getAddress().IsEmpty()) return entry->getConnectSettings().getAddress();
    }
    CString unknown;
    unknown.LoadString(IDS_CMD_ADDRESS_UNKNOWN);
    return unknown;
}

bool Cmd_Entry_Online_Status::isEnabled(CCmdUI* ui) {
    // With no entry or several, Cmd_SingleEntry gives null and AddressText turns that into the
    // "unknown" string, so the item does not keep an old address.
    if (ui) ui->SetText(AddressText(Cmd_SingleEntry(*this)));
    return Gui_Contained_Command_T::isEnabled(ui);
}

bool Cmd_Entry_Online_Status::isEnabledFor(Aps_Kestravon_Entry*, CCmdUI* ui) {
    if (ui) ui->Enable(TRUE);
    return true;
}

bool Cmd_Entry_Online_Status::executeOn(Aps_Kestravon_Entry*) { return true; }
