/*
 * Asks an entry's open window to disconnect, finding that window by the entry's name.
 */
#include "commands/cmd_entry_disconnect.h"

#include "commands/cmd_entry_selection.h"
#include "entries/aps_entry_windows.h"

Gui_Contained_Command* Cmd_Ext_Disconnect::clone(bool withContents) const {
    return withContents ? new Cmd_Ext_Disconnect(*this) : new Cmd_Ext_Disconnect;
}

bool Cmd_Ext_Disconnect::isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) {
    const bool enabled = Cmd_TakesEntryName(*entry) && entry->isConnected();
    if (ui) ui->Enable(enabled);
    return enabled;
}

bool Cmd_Ext_Disconnect::executeOn(Aps_Kestravon_Entry* entry) {
    if (!Cmd_TakesEntryName(*entry)) return false;
    HWND window = Aps_FindEntryWindow(entry->getName());
    // Posting does not wait for the window: true means the message was queued, not that the
    // connection has ended.
    return window && ::PostMessageA(window, Aps_Entry_Disconnect_Message, 0, 0);
}
