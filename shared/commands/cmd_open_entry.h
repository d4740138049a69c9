// 33661 Cmd_Open_Kv_Entry: the entry chooser ("Open"); the program is started on the chosen
// entry.
#pragma once

#include <afxwin.h>

#include <functional>

#include "classes/base/osc_hook.h"
#include "classes/gui/gui_command.h"

class Aps_File_Dialog;

class Cmd_Open_Kv_Entry : public Gui_Command {
public:
    static constexpr UINT kId = 33661;

    Gui_Command* clone(bool withContents) const override;
    void execute() override;

    // Runs the chooser modally: IDOK or IDCANCEL. Empty (as the program leaves it): its own
    // DoModal; tests answer for the user.
    using Chooser_Runner = std::function<INT_PTR(Aps_File_Dialog& chooser)>;
    static Osc_Hook<Chooser_Runner>& ChooserRunnerHook();
};
