/*
 * Fills three command tables with a new object for each command: one table for commands on
 * contained items, one for window commands and one for plain commands. The tables must be filled
 * before a command can be looked up in them by its id. The objects are handed over to the tables;
 * no pointer is kept here and nothing is deleted.
 */
#include "commands/cmd_registration.h"

#include <mutex>

#include "commands/cmd_deliveries_log.h"
#include "commands/cmd_edit_selection.h"
#include "commands/cmd_entries_folder.h"
#include "commands/cmd_entry_disconnect.h"
#include "commands/cmd_entry_executor.h"
#include "commands/cmd_entry_online_status.h"
#include "commands/cmd_entry_property.h"
#include "commands/cmd_new_entry_property.h"
#include "commands/cmd_open_entry.h"
#include "commands/cmd_program_options.h"
#include "commands/cmd_registered_app.h"
#include "commands/cmd_wait_for_calls.h"

void Commands_Register() {
    static std::once_flag once;
    // Threads that arrive while the block runs wait until it ends, so none returns to half-filled
    // tables. If the block throws, the flag stays unset and the next call runs it again from the
    // first registration.
    std::call_once(once, [] {
        Gui_Contained_Command_Table::Register(Cmd_Entry_Property::kId, new Cmd_Entry_Property);
        // Cmd_Entry_Rename inherits kId from Cmd_Entry_Property, so both stand under 999999. The
        // id alone cannot tell them apart; code that wants one of them has to ask by class.
        Gui_Contained_Command_Table::Register(Cmd_Entry_Property::kId, new Cmd_Entry_Rename);
        Gui_Contained_Command_Table::Register(Cmd_Entry_Online_Status::kId, new Cmd_Entry_Online_Status);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Open::kId, new Cmd_Ext_Open);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Chat::kId, new Cmd_Ext_Chat);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Send_Note::kId, new Cmd_Ext_Send_Note);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Pickup_Queued_Files::kId, new Cmd_Ext_Pickup_Queued_Files);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Instant_Delivery::kId, new Cmd_Ext_Instant_Delivery);
        Gui_Contained_Command_Table::Register(Cmd_Ext_Disconnect::kId, new Cmd_Ext_Disconnect);
        Gui_Contained_Command_Table::Register(Cmd_Deliveries_Log::kId, new Cmd_Deliveries_Log);

        // This one derives from Gui_Window_Command and uses its window when it runs, so it goes
        // into the window table.
        Gui_Window_Command_Table::Register(Cmd_Wait_For_Calls::kId, new Cmd_Wait_For_Calls);
        Gui_Command_Table::Register(Cmd_New_Entry_Property::kId, new Cmd_New_Entry_Property);
        Gui_Command_Table::Register(Cmd_Kestravon_Plus_Options::kId, new Cmd_Kestravon_Plus_Options);
        Gui_Command_Table::Register(Cmd_Run_Phonebook::kId, new Cmd_Run_Phonebook);
        Gui_Command_Table::Register(Cmd_Entries_Folder::kId, new Cmd_Entries_Folder);
        Gui_Command_Table::Register(Cmd_New_Entry::kId, new Cmd_New_Entry);
        Gui_Command_Table::Register(Cmd_Open_Kv_Entry::kId, new Cmd_Open_Kv_Entry);
        Gui_Command_Table::Register(Cmd_Run_Deliveries_Log::kId, new Cmd_Run_Deliveries_Log);
        Gui_Command_Table::Register(Cmd_Select_All::kId, new Cmd_Select_All);
        Gui_Command_Table::Register(Cmd_Invert_Selection::kId, new Cmd_Invert_Selection);
    });
}
