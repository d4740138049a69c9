// Commands the GUI framework's windows handle themselves (resource scripts include this file:
// only #define lines).
#pragma once

#define ID_GUI_FILE_PRINT         40131  // print what the window near the focus shows
#define ID_GUI_FILE_PRINT_PREVIEW 40132  // the same in a preview
