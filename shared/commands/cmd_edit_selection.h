// 57642 Cmd_Select_All and 32778 Cmd_Invert_Selection: the Edit menu's selection commands on
// the window that has the focus, when it offers them (Gui_Edit_Menu_Interface); with any
// other window focused they are disabled and do nothing.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"

class Gui_Edit_Menu_Interface;

// The focused window's Edit-menu side, or null.
Gui_Edit_Menu_Interface* Cmd_FocusedEditMenu();

class Cmd_Select_All : public Gui_Command {
public:
    static constexpr UINT kId = 57642;

    Gui_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};

class Cmd_Invert_Selection : public Gui_Command {
public:
    static constexpr UINT kId = 32778;

    Gui_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};
