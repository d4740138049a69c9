// Resource ids of the GUI framework's screenshot program (gui_main_frame_screenshot.rc).
#pragma once

#define IDR_GUI_SHOT_STANDARD 210  // the frame's toolbar
#define IDR_GUI_SHOT_CHAT 211      // the chat bar's caption toolbar
#define ID_GUI_SHOT_FIRST 32001
#define ID_INDICATOR_GUI_SHOT_LINK 0x7111
