// String resources of the framework's records, dialogs and workers (gui_strings.rc, which the
// program's resource script includes).
#pragma once

#define IDS_GUI_DELETE_MENU_TEXT 15334      // "&Delete"
#define IDS_GUI_DELETE_PROGRESS_TITLE 15503 // "Deleting..."
#define IDS_GUI_DROPPED_FILES_TITLE 15384   // "Processing Dropped Files..."
#define IDS_GUI_ALL_FILES_FILTER 40096      // "All Files (*.*)|*.*||"
