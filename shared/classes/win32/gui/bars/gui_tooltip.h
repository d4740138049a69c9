// Gui_ToolTip: the program's tooltip control, as the class library has it; the program's
// toolbars carry one.
#pragma once

#include <afxcmn.h>

class Gui_ToolTip : public CToolTipCtrl {
    DECLARE_DYNAMIC(Gui_ToolTip)
public:
    Gui_ToolTip() = default;
};
