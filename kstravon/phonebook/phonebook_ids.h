// The phonebook window's resources, commands and strings.
#pragma once

#define IDR_PHONEBOOK_STANDARD 227   // toolbar "Standard"
#define IDR_PHONEBOOK_TOOLBAR 228    // toolbar "Phonebook"
#define IDR_PHONEBOOK_FRAME 229      // menu and icon
#define IDR_PHONEBOOK_POPUPS 230     // "Entry Popup", "Phonebook Popup"

// Commands the window handles itself.
#define ID_PHONEBOOK_NEW_ENTRY 33680
#define ID_PHONEBOOK_DELETE 32773
#define ID_PHONEBOOK_RENAME 32780
#define ID_PHONEBOOK_PROPERTIES 40032
#define ID_PHONEBOOK_ENTRY_CHANGED 40011
#define ID_PHONEBOOK_FOCUS_LIST 32843
#define ID_PHONEBOOK_TOGGLE_FILE_SELECTOR 32779
#define ID_PHONEBOOK_TOGGLE_PHONEBOOK_BAR 32845
#define ID_PHONEBOOK_TOGGLE_STANDARD 32846
#define ID_PHONEBOOK_FOCUS_FILE_SELECTOR 32811
// The commands of the entries and of the program the menus and toolbars give (command objects).
#define ID_PHONEBOOK_OPEN 40057
#define ID_PHONEBOOK_CHAT 40054
#define ID_PHONEBOOK_NOTE 40055
#define ID_PHONEBOOK_PICKUP 40056
#define ID_PHONEBOOK_DELIVERY_WIZARD 40059
#define ID_PHONEBOOK_DISCONNECT 40058
#define ID_PHONEBOOK_SHOW_ADDRESS 33686
#define ID_PHONEBOOK_WAIT_FOR_CALLS 40053
#define ID_PHONEBOOK_OPTIONS 40036
#define ID_PHONEBOOK_NEW_ENTRY_DEFAULTS 40034  // the command's own id (Cmd_New_Entry_Property)
#define ID_PHONEBOOK_BACKUP 40094
#define ID_PHONEBOOK_RESTORE 40095
#define ID_PHONEBOOK_DELIVERIES_LOG 40093

#define IDS_PHONEBOOK_TITLE 32599        // "Kestravon+ Phonebook"
#define IDS_PHONEBOOK_CAPTION 32600      // " Phonebook"
#define IDS_PHONEBOOK_DELETE_ONE 32601   // "&Delete %s"
#define IDS_PHONEBOOK_DELETE 32602       // "&Delete"
#define IDS_PHONEBOOK_RENAME_ONE 32603   // "Rena&me %s"
#define IDS_PHONEBOOK_RENAME 32604       // "Rena&me"
#define IDS_PHONEBOOK_PROPERTIES_ONE 40044  // "P&roperties for %s" (the entry window's string)
#define IDS_PHONEBOOK_PROPERTIES 40045   // "P&roperties"
#define IDS_PHONEBOOK_PRINT_NAME 33691   // "Phonebook", the name a printed phonebook goes by
