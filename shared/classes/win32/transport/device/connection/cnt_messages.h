// The messages a connection device posts to the hidden notification window of its manager
// (cnt_notify.h); the window's thread turns them into calls of the manager's handlers.
#pragma once

#include <windows.h>

// A connection's status changed: WPARAM the status (0-4), LPARAM the reason of status 0.
#define CNT_WM_STATUS 0x500
// A connection's progress: WPARAM 1, LPARAM the device's progress code.
#define CNT_WM_COMMAND 0x501
// What CNT_WM_COMMAND carries in WPARAM.
#define CNT_COMMAND_PROGRESS 1
