// Ids of the frame tests' resources.
#pragma once

#define ID_TEST_FILE_OPEN    0x8101  // a command with a prompt and a tip
#define ID_TEST_NO_TIP       0x8102  // a command with a prompt only
#define ID_TEST_INDICATOR    0x8103  // a status bar indicator
// The two indicators of the status bar cases (support/status_bar_cases.h).
#define ID_TEST_INDICATOR_CAPS      0x8104
#define ID_TEST_INDICATOR_CONNECTED 0x8105
