/*
 * Lets the user choose an entry and starts the program on it; any result but IDOK ends the command
 * with nothing started. A runner in the hook replaces the modal loop but gets the same chooser
 * object, from which the name is read afterwards.
 */
#include "commands/cmd_open_entry.h"

#include "commands/aps_file_dialog.h"
#include "entries/aps_kestravon_entry.h"

namespace {

Osc_Hook<Cmd_Open_Kv_Entry::Chooser_Runner> g_chooserRunner;

}  // namespace

Osc_Hook<Cmd_Open_Kv_Entry::Chooser_Runner>& Cmd_Open_Kv_Entry::ChooserRunnerHook() { return g_chooserRunner; }

Gui_Command* Cmd_Open_Kv_Entry::clone(bool withContents) const {
    return withContents ? new Cmd_Open_Kv_Entry(*this) : new Cmd_Open_Kv_Entry;
}

void Cmd_Open_Kv_Entry::execute() {
    Aps_File_Open chooser(AfxGetMainWnd());
    const Chooser_Runner runner = g_chooserRunner.Get();
    if ((runner ? runner(chooser) : chooser.DoModal()) != IDOK) return;
    Aps_Start_Program_With_Entry(chooser.getEntryName(), Aps_Kestravon_Entry::OpenEntry);
}
