/*
 * Clears each known receive folder in turn and adds up the files removed; no folders give 0.
 */
#include "startup/kv_orphaned_receives.h"

#include "classes/win32/transport/transfer/xfr_received_file.h"
#include "events/aps_receive_folders.h"

int Kv_RemoveOrphanedReceives() {
    int removed = 0;
    for (const CString& folder : Aps_KnownReceiveFolders()) removed += Xfr_RemoveOrphanedTemporaries(folder);
    return removed;
}
