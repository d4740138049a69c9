/*
 * Edits a local settings record in a property sheet: it is loaded from the table, changed through
 * the pages and stored only when the sheet ends with IDOK. After a cancel the edits vanish with
 * the local record.
 */
#include "commands/cmd_program_options.h"

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "settings/aps_call_settings.h"
#include "settings_pages/aps_call_settings_pages.h"

namespace {

Osc_Hook<Cmd_Kestravon_Plus_Options::Sheet_Runner> g_sheetRunner;

}  // namespace

Osc_Hook<Cmd_Kestravon_Plus_Options::Sheet_Runner>& Cmd_Kestravon_Plus_Options::SheetRunnerHook() { return g_sheetRunner; }

Gui_Command* Cmd_Kestravon_Plus_Options::clone(bool withContents) const {
    return withContents ? new Cmd_Kestravon_Plus_Options(*this) : new Cmd_Kestravon_Plus_Options;
}

void Cmd_Kestravon_Plus_Options::execute() {
    Aps_Call_Settings settings;
    Aps_Call_Settings_Container table;
    Aps_LoadFirst(table, settings);
    // The pages refer to settings and the sheet to the pages; declared in this order, each one
    // outlives the object that uses it.
    Aps_Call_Settings_Pages pages(settings);
    Gui_Contained_Property_Sheet sheet(&pages, 0, AfxGetMainWnd(), 0);
    const Sheet_Runner runner = g_sheetRunner.Get();
    if ((runner ? runner(sheet) : sheet.DoModal()) != IDOK) return;
    // Over the first record, or as the first when there was none.
    Aps_Call_Settings_Pages::StoreOptions(settings);
}
