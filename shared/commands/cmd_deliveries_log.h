// 40093 Cmd_Deliveries_Log: the deliveries log of the selected entries' receive folder. The
// entries' folders are compared as the walk goes: while they agree, the log is opened on that
// folder ("kvplus.exe" with "\"-d<folder>\""); as soon as two differ, on no folder ("\"-d\"").
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_contained_command.h"
#include "entries/aps_kestravon_entry.h"

class Cmd_Deliveries_Log : public Gui_Contained_Command_T<Aps_Kestravon_Entry> {
public:
    static constexpr UINT kId = 40093;

    Cmd_Deliveries_Log() : Gui_Contained_Command_T(false, true) {}
    Gui_Contained_Command* clone(bool withContents) const override;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::executeOn;
    using Gui_Contained_Command_T<Aps_Kestravon_Entry>::isEnabledFor;
    void beginExecute() override;
    bool executeOn(Aps_Kestravon_Entry* entry) override;
    // Starts the program whatever the walk found; one that cannot be started throws
    // Exc_Bad_System_Call, which the command's caller shows.
    void endExecute(bool allSucceeded) override;
    bool isEnabledFor(Aps_Kestravon_Entry* entry, CCmdUI* ui) override;

    // The program's argument text for the folder.
    static CString ArgumentsFor(const CString& folder);

private:
    CString m_folder;       // the folder kept so far
    CString m_entryFolder;  // the folder of the entry at hand
};
