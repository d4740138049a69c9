/*
 * Runs the registration function of each area of the program once per process, in one fixed
 * sequence.
 */
#include "registration/kv_registration.h"

#include <mutex>

#include "backup/backup_commands.h"
#include "chat/chat_registration.h"
#include "commands/cmd_registration.h"
#include "conversations/cnv_registration.h"
#include "covernotes/covernote_registration.h"
#include "deliverycmds/cmd_delivery.h"
#include "events/aps_event_container.h"
#include "fileexchange/request_filesend.h"
#include "pickup/pickup_requests.h"
#include "syncchannel/sync_registration.h"

void Kv_RegisterProgramPrototypes() {
    static std::once_flag once;
    // A thread that calls while another is still registering waits here, so no caller returns with
    // half the prototypes in place; should a registration throw, the flag stays unset and the next
    // call starts again.
    std::call_once(once, [] {
        SyncChannel_RegisterRequests();
        Chat_RegisterRequests();
        FileExchange_RegisterRequests();
        CoverNotes_RegisterRequests();
        Pickup_RegisterRequests();
        Events_RegisterRecordMaker();
        Cnv_RegisterConversationStates();
        DeliveryCmds_Register();
        Commands_Register();
        Backup_RegisterCommands();
    });
}
