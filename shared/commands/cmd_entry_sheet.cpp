/*
 * Shows the sheet modally and returns its result, or lets a runner set in the hook answer instead.
 */
#include "commands/cmd_entry_sheet.h"

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "entry_pages/aps_entry_pages.h"

namespace {

Osc_Hook<Cmd_Entry_Sheet_Runner> g_runner;

}  // namespace

Osc_Hook<Cmd_Entry_Sheet_Runner>& Cmd_EntrySheetRunnerHook() { return g_runner; }

INT_PTR Cmd_RunEntrySheet(Aps_Kestravon_Entry& entry, CString& overwriteAgreed) {
    // Cleared first, so a runner that leaves it alone cannot pass on a name from an earlier call.
    overwriteAgreed.Empty();
    if (const Cmd_Entry_Sheet_Runner runner = g_runner.Get()) return runner(entry, overwriteAgreed);
    Aps_Entry_Pages pages(entry);
    Gui_Contained_Property_Sheet sheet(&pages, 0, AfxGetMainWnd(), 0);
    const INT_PTR result = sheet.DoModal();
    overwriteAgreed = pages.getOverwriteAgreed();
    return result;
}
