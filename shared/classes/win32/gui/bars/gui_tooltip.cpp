/*
 * Defines the run-time class data behind IsKindOf for Gui_ToolTip, without dynamic creation.
 */
#include "classes/win32/gui/bars/gui_tooltip.h"

IMPLEMENT_DYNAMIC(Gui_ToolTip, CToolTipCtrl)
