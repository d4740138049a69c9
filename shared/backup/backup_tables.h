// The five tables of a backup on their stores, in the file's order, each set to stream its
// records with their linked records inline: what a backup writes and a restore merges into.
#pragma once

#include "classes/gui/app_dock_state.h"
#include "classes/records/frmcont.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_call_settings.h"

struct Backup_Store_Tables {
    Backup_Store_Tables();

    Aps_Kestravon_Entry_Container entries;
    Aps_Call_Settings_Container callSettings;
    Aps_Entry_Icon_Container icons;
    Aps_System_Configuration_Container configurations;
    Frm_Container<App_DockState> dockStates;  // qualified by Backup_Dock_State_Qualifier
};
