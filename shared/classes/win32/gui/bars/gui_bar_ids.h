// Controls, commands, strings and images of the file lists' bars (gui_bar_resources.rc, which
// a program showing the bars includes in its resource script; the bitmap is drawn by
// tools/images, so the program's target calls kv_use_images).
#pragma once

// The list of a file management bar and the status bar under it.
#define ID_GUI_BAR_LIST 15200
#define ID_GUI_BAR_STATUS 59393

// Toolbar commands; their tooltip strings.
#define ID_GUI_BAR_UP_ONE_LEVEL 15057
#define ID_GUI_BAR_LIST_VIEW 15201
#define ID_GUI_BAR_DETAILS_VIEW 15202
#define ID_GUI_BAR_LARGE_ICONS_VIEW 15244
#define ID_GUI_BAR_SMALL_ICONS_VIEW 15245
#define IDS_GUI_BAR_UP_ONE_LEVEL 15056   // "Up One Level"
#define IDS_GUI_BAR_LIST_VIEW 15198      // "List"
#define IDS_GUI_BAR_DETAILS_VIEW 15199   // "Details"
#define IDS_GUI_BAR_LARGE_ICONS 15246    // "Large Icons"
#define IDS_GUI_BAR_SMALL_ICONS 15247    // "Small Icons"

// The bar's 12-image strip and the places of its images.
#define IDB_GUI_BAR_TOOLBAR 547
#define GUI_BAR_IMAGE_COUNT 12
#define GUI_BAR_IMAGE_UP_ONE_LEVEL 0
#define GUI_BAR_IMAGE_LARGE_ICONS 8
#define GUI_BAR_IMAGE_SMALL_ICONS 9
#define GUI_BAR_IMAGE_LIST 10
#define GUI_BAR_IMAGE_DETAILS 11

// Flags of addViewButtons.
#define GUI_BAR_VIEW_LARGE_ICONS 0x1
#define GUI_BAR_VIEW_SMALL_ICONS 0x2
#define GUI_BAR_VIEW_LIST 0x4
#define GUI_BAR_VIEW_DETAILS 0x8

// The collector bar's buttons and captions.
#define ID_GUI_COLLECTOR_ICON 575
#define ID_GUI_COLLECTOR_DELIVER 15242
#define ID_GUI_COLLECTOR_QUEUE 15263
#define IDS_GUI_COLLECTOR_QUEUE 15262    // "&Queue for Pickup"
#define IDS_GUI_COLLECTOR_DELIVER 15264  // "&Deliver Now"

// The explorer bar: its caption, its places drop-down and that drop-down's tooltip.
#define IDS_GUI_EXPLORER_CAPTION 15053   // " File Selector"
#define ID_GUI_EXPLORER_PLACES 15261
#define IDS_GUI_EXPLORER_PLACES 15261    // "Go to a different folder"
// Bars that show the explorer bar dock it with this id.
#define ID_GUI_EXPLORER_BAR 59401
