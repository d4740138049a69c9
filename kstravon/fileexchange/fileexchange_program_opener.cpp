/*
 * Ties an arriving sync request to the entry it came in on: the channel's connection gives the
 * entry's name, the name picks the stored settings, and the entry makes the display.
 */
#include "fileexchange/fileexchange_program_opener.h"

#include "classes/win32/transport/device/connection/cnt.h"
#include "fileexchange/fileexchange_registration.h"
#include "fileexchange/fileexchange_unscanned_notice.h"
#include "settings/aps_table.h"
#include "syncchannel/deploy_sync.h"

bool FileExchange_ProgramReceiveSetup(Deploy_Link_Channel& sync, const CString&, Aps_Xfer_Settings& settings,
                                      FileExchange_Display_Base*& display) {
    // Cleared first, so a false return leaves the caller with no display.
    display = nullptr;
    auto* syncTask = dynamic_cast<Deploy_Sync*>(&sync);
    auto* entry = syncTask ? dynamic_cast<FileExchange_Entry_Connection*>(syncTask->GetConnection()) : nullptr;
    if (!entry) return false;
    const CString name = entry->GetEntryName();
    if (name.IsEmpty()) return false;
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(name);
    Aps_Xfer_Settings stored(name);
    Aps_LoadFirst(table, stored);
    stored.setName(name);
    settings = stored;
    // Made after the last false return, so no display is created without a task to own it.
    display = entry->MakeReceiveDisplay();
    return true;
}

void FileExchange_InstallProgramReceiveOpener() {
    FileExchange_RegisterReceiveOpener(&FileExchange_ProgramReceiveSetup);
    FileExchange_SetUnscannedTeller(&FileExchange_ShowUnscannedBox);
}
