// 40036 Cmd_Kestravon_Plus_Options: the "Kestravon+ Options" sheet over the call settings (the
// program's options): the first record of their table, or the defaults when there is none; on
// OK stored over that record, or as the first one.
#pragma once

#include <afxwin.h>

#include <functional>

#include "classes/base/osc_hook.h"
#include "classes/gui/gui_command.h"

class CPropertySheet;

class Cmd_Kestravon_Plus_Options : public Gui_Command {
public:
    static constexpr UINT kId = 40036;

    Gui_Command* clone(bool withContents) const override;
    void execute() override;

    // Runs the sheet modally: IDOK or IDCANCEL. Empty (as the program leaves it): the sheet's
    // own DoModal; tests answer for the user.
    using Sheet_Runner = std::function<INT_PTR(CPropertySheet& sheet)>;
    static Osc_Hook<Sheet_Runner>& SheetRunnerHook();
};
