// The ids of the entry and program commands' strings and of the entry chooser's dialog, shared
// by the code and the resource script (cmd_strings.rc). Each command's own id is its class's
// kId.
#pragma once

// Asked of a window's frame before answer mode starts (the queue-for-pickup prompt).
#define ID_CMD_QUEUE_FOR_PICKUP_PROMPT 40060

// ---- Strings ----------------------------------------------------------------------------------
#define IDS_CMD_OPEN_ENTRY 15460
#define IDS_CMD_OPEN 15459
#define IDS_CMD_CHAT 40042
#define IDS_CMD_ADDRESS_UNKNOWN 15509
#define IDS_CMD_PROGRAM_FILE 40091
#define IDS_CMD_RENAME_OLD_IN_USE 15373
#define IDS_CMD_RENAME_NEW_IN_USE 15372
#define IDS_CMD_ENTRY_EXISTS 15324
#define IDS_CMD_NO_SUCH_ENTRY 573
#define IDS_CMD_OPEN_BUTTON 574
#define IDS_CMD_OPEN_TITLE 575

// ---- The entry chooser ------------------------------------------------------------------------
#define IDD_APS_FILE_DIALOG 603
#define IDC_APS_FILE_LIST 15306
#define IDC_APS_FILE_NAME 15308
