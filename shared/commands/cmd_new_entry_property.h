// 40034 Cmd_New_Entry_Property: the properties for new entries: the template entry's sheet
// (dialog mode 4), stored as the template on OK.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_New_Entry_Property : public Gui_Command {
public:
    static constexpr UINT kId = 40034;

    Gui_Command* clone(bool withContents) const override;
    void execute() override;

private:
    Aps_Kestravon_Entry m_entry;
};
