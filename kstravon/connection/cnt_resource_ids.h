// Resource ids of the connection's windows (cnt_resources.rc): the connection progress dialog,
// the connection dialogs, the tray icons and the pictures they show. Plain defines, because the
// resource compiler reads this file too.
#pragma once

// The connection progress dialog.
#define IDD_CNT_PROGRESS 208
#define IDC_CNT_PROGRESS_LINES 1230
#define IDC_CNT_PROGRESS_ENTRY_ICON 1234
#define IDC_CNT_PROGRESS_RETRY_NOW 1251
#define IDC_CNT_PROGRESS_PICTURE 1252

// The task-retry question.
#define IDD_TASK_RETRY 211
#define IDC_TASK_RETRY_TRY_AGAIN 1236
#define IDC_TASK_RETRY_GIVE_UP 1237
#define IDC_TASK_RETRY_TASKS 1283
#define IDC_TASK_RETRY_PICTURE 1284
#define IDC_TASK_RETRY_WHY 1285
#define IDS_TASK_RETRY_CONNECTION_LOST 33683

// Listening failed.
#define IDD_LISTEN_FAIL 215
#define IDC_LISTEN_FAIL_REASON 1043
#define IDC_COUNTDOWN_PICTURE 1239
#define IDC_LISTEN_FAIL_COUNT 1240

// Before a dial-up networking connection is hung up.
#define IDD_RAS_DISCONNECT 216
#define IDC_RAS_DISCONNECT_COUNT 1241

// Registering on the address server failed.
#define IDD_REGISTRATION_FAIL 231
#define IDC_REGISTRATION_FAIL_SKIP 1253
#define IDC_REGISTRATION_FAIL_PICTURE 1254

// Pictures and icons.
#define IDB_CNT_PROGRESS_PICTURE 240
#define IDB_PROGRAM_PICTURE 666
#define IDI_TRAY_CONNECTED 235
#define IDI_TRAY_WAITING 237
#define IDI_TRAY_IDLE 239
