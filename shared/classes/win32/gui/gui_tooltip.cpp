/*
 * Supplies the MFC run-time class data for the tooltip control.
 */
#include "classes/win32/gui/gui_tooltip.h"

IMPLEMENT_DYNAMIC(Gui_ToolTip, CToolTipCtrl)
