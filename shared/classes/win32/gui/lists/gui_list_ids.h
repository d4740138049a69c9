// Commands and strings of the list controls (gui_list_strings.rc, which the program's resource
// script includes).
#pragma once

#define ID_GUI_VIEW_LARGE_ICONS 40005
#define ID_GUI_VIEW_SMALL_ICONS 40006
#define ID_GUI_VIEW_LIST 40007
#define ID_GUI_VIEW_DETAILS 40008
#define ID_GUI_LIST_DELETE 40012

#define IDS_GUI_VIEW_MENU 567           // "&View"
#define IDS_GUI_VIEW_LARGE_ICONS 569    // "Lar&ge Icons"
#define IDS_GUI_VIEW_SMALL_ICONS 570    // "S&mall Icons"
#define IDS_GUI_VIEW_LIST 571           // "&List"
#define IDS_GUI_VIEW_DETAILS 572        // "&Details"

// What a list posts to its parent when its rows changed (deleted, emptied).
#define WM_GUI_LIST_CHANGED 0x73FF
// What a container list posts to itself to start a drag after the notification returned.
#define WM_GUI_LIST_START_DRAG 0x500
