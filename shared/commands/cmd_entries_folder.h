// 40041 Cmd_Entries_Folder: opens the desktop's entries folder ("Kestravon Entries" in the
// desktop directory) in the shell; enabled only while that folder exists.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"

class Cmd_Entries_Folder : public Gui_Command {
public:
    static constexpr UINT kId = 40041;

    Gui_Command* clone(bool withContents) const override;
    bool isEnabled(CCmdUI* ui) override;
    void execute() override;
};
