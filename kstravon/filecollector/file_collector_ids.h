// The file collector's panes, texts and commands.
#pragma once

// The status line's three panes (their ids are also their indicator strings).
#define ID_FILE_COLLECTOR_COUNT_PANE 582
#define ID_FILE_COLLECTOR_SIZE_PANE 583
#define ID_FILE_COLLECTOR_ESTIMATE_PANE 584
#define IDS_FILE_COLLECTOR_ESTIMATE 584  // "Estimated time: %1"
#define IDS_FILE_COLLECTOR_COUNT 585     // "%s file(s) collected"

#define IDS_FILE_COLLECTOR_CAPTION 15204      // " File Collector"
#define IDS_FILE_COLLECTOR_PRINT_NAME 33689   // "File Collector"
#define IDS_FILE_COLLECTOR_PRINT_TITLE 33690  // " - File Collector"

// The list's open verb on the drop buttons, and the refresh of the list.
#define ID_FILE_COLLECTOR_REFRESH 574
// The entry's icon changed.
#define ID_FILE_COLLECTOR_ICON_CHANGED 40011
// The drop notification of a list or drop button.
#define FILE_COLLECTOR_DROP_NOTIFICATION 0x73FF
