#include "classes/win32/gui/gui_view.h"

IMPLEMENT_DYNAMIC(Gui_View, CView)
