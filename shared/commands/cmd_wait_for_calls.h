// 40053 Cmd_Wait_For_Calls: answer mode on or off. The item is checked while answer mode
// listens. Run while it does not: the window's frame is first asked whether the files the user
// collected are to be queued for pickup (command 40060 posted to it, or to the window itself
// without a frame), then answer mode is started ("kvplus.exe /a"). Run while it listens:
// answer mode is told to stop.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"

class Cmd_Wait_For_Calls : public Gui_Window_Command {
public:
    static constexpr UINT kId = 40053;
    Gui_Window_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};
