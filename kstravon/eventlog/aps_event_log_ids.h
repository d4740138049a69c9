// The deliveries-log window's resources, commands and strings.
#pragma once

#define IDR_EVENT_LOG_FRAME 219      // menu; its string is the window's name
#define IDR_EVENT_LOG_TOOLBAR 218    // "Deliveries Log": wait for calls, options, phonebook
#define IDR_EVENT_LOG_STANDARD 206   // "Standard"

#define ID_EVENT_LOG_TOGGLE_FOLDER_BAR 15389
#define ID_EVENT_LOG_TOGGLE_LOG_BAR 40083
#define ID_EVENT_LOG_TOGGLE_STANDARD 40086
#define ID_EVENT_LOG_FOCUS_FOLDER_BAR 40088
#define ID_EVENT_LOG_FOCUS_LIST 40089

#define IDS_EVENT_LOG_FOLDER_BAR 32564  // " Folder Contents"
#define IDS_EVENT_LOG_CAPTION 33657     // " Event Log"
#define IDS_EVENT_LOG_TITLE 33658       // "Kestravon+ Deliveries Log"
