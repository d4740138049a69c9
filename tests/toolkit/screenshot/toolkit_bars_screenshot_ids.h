// Resource ids of the bars' screenshot program (toolkit_bars_screenshot.rc).
#pragma once

#define IDR_SHOT_STANDARD 200  // new, open, save | send, chat | connect, disconnect | properties, help
#define IDR_SHOT_SIDE 201      // send, chat, connect, disconnect
#define ID_SHOT_FIRST 32001
#define ID_INDICATOR_SHOT_LINK 0x7101
#define ID_INDICATOR_SHOT_FILES 0x7102
#define IDB_SHOT_SPLASH 692    // the program's start-up picture
