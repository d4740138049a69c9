// Resource ids of the progress dialog's template and its controls (gui_progress_dialog.rc).
#pragma once

#define IDD_PROGRESS_DIALOG 548
#define IDC_PROGRESS_BAR 15220
#define IDC_PROGRESS_STATUS 15221
#define IDC_PROGRESS_ICON 15222
#define IDC_PROGRESS_ITEM 15223
