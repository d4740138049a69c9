/*
 * Lets MFC create the splitter from its run-time class.
 */
#include "classes/win32/gui/frames/gui_splitter_window.h"

IMPLEMENT_DYNCREATE(Gui_Splitter_Window, CSplitterWnd)
