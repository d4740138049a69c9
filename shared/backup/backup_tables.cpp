/*
 * Sets the stream flag on all five containers and ties the docking layouts to registry storage
 * under their qualifier.
 */
#include "backup/backup_tables.h"

#include "backup/backup_file.h"

Backup_Store_Tables::Backup_Store_Tables() : dockStates(Frm_Storage_Registry) {
    dockStates.SetQualifier(Backup_Dock_State_Qualifier);
    entries.SetStreamFlag(true);
    callSettings.SetStreamFlag(true);
    icons.SetStreamFlag(true);
    configurations.SetStreamFlag(true);
    dockStates.SetStreamFlag(true);
}
