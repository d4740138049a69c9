// Private window messages of the GUI framework's windows. 0x500 is reused per class: each
// window class gives it one meaning.
#pragma once

#include <windows.h>

// To a caption bar: wParam 1 it is now the active caption, 0 it no longer is.
#define WM_GUI_CAPTION_ACTIVATION 0x0500

// To the terminal window: wParam 0 appends the byte in lParam, 1 empties and hides the window.
#define WM_GUI_TERMINAL 0x0500
#define GUI_TERMINAL_CHARACTER 0
#define GUI_TERMINAL_RESET 1
