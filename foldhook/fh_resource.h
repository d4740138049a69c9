// The shell extension's own strings: the texts of the entry menu, their help texts, the
// copy hook's questions and the messages after a failed verb. Shared by the code and
// foldhook.rc.
#pragma once

// The entry menu's item texts (the entry's name follows those that end in a blank).
#define IDS_FH_MENU_CHAT 2900
#define IDS_FH_MENU_NOTE 2901
#define IDS_FH_MENU_PICKUP 2902
#define IDS_FH_MENU_WIZARD 2903
#define IDS_FH_MENU_DISCONNECT 2904
#define IDS_FH_MENU_PROPERTIES 2905
#define IDS_FH_MENU_DELETE 2906
#define IDS_FH_MENU_RENAME 2907
#define IDS_FH_MENU_ADDRESS 2908

// The help texts of the verbs, %1 the entry's name; then the one for any other item.
#define IDS_FH_HELP_CHAT 2910
#define IDS_FH_HELP_NOTE 2911
#define IDS_FH_HELP_PICKUP 2912
#define IDS_FH_HELP_WIZARD 2913
#define IDS_FH_HELP_DISCONNECT 2914
#define IDS_FH_HELP_PROPERTIES 2915
#define IDS_FH_HELP_DELETE 2916
#define IDS_FH_HELP_RENAME 2917
#define IDS_FH_HELP_INVALID 2918

// The questions before a guarded folder is deleted, %1 the folder's name.
#define IDS_FH_DELETE_DESKTOP_FOLDER 2920
#define IDS_FH_DELETE_SENDTO_FOLDER 2921
#define IDS_FH_DELETE_START_MENU_FOLDER 2922

// After a failed verb: %1 the entry's name as the entry file has it, %2 the entry's name now.
#define IDS_FH_ERROR_UPDATING 2930
#define IDS_FH_ERROR_REMOVING 2931
#define IDS_FH_ERROR_RENAMING 2932
#define IDS_FH_ERROR_STARTING 2933
