/*
 * Runs the commands that start the program, switch answer mode on or off and edit the options.
 * ProgramCmds_Register puts one object of each command into a command table under its id, which
 * makes it reachable there. Each start of the program goes through g_starter and the options sheet
 * runs through g_sheetRunner, two function pointers shared by the whole process that can be
 * exchanged while it runs.
 */
#include "programcmds/cmd_program.h"

#include <afxdlgs.h>
#include <afxext.h>

#include <atomic>
#include <mutex>

#include "programwindows/kv_program_windows.h"
#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/services/osc_sys.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_call_settings.h"
#include "settings_pages/aps_call_settings_pages.h"

namespace {

bool StartRegistered(const CString& programFileName, const CString& arguments) {
    try {
        return Osc_RunProgram(programFileName, arguments);
    } catch (CException* e) {
        // A program that cannot be started makes the command fail, without a box.
        e->Delete();
        return false;
    }
}

// Atomic, so a command on one thread can load the pointer while another thread exchanges it.
std::atomic<Program_Starter> g_starter{StartRegistered};

INT_PTR RunSheet(CPropertySheet& sheet) { return sheet.DoModal(); }

std::atomic<Cmd_Kestravon_Plus_Options::Sheet_Runner> g_sheetRunner{RunSheet};

}  // namespace

// Null is turned into StartRegistered before it is stored, so g_starter never holds null and the
// commands call it unchecked.
Program_Starter ProgramCmds_SetStarter(Program_Starter starter) {
    return g_starter.exchange(starter ? starter : StartRegistered);
}

// ---- Starting the program -------------------------------------------------------------------------

CString Cmd_Base_Run_Registered_App::getProgramFileName() const {
    return Aps_KV_System_Configuration::kProgramFileName;
}

bool Cmd_Base_Run_Registered_App::isEnabled(CCmdUI* ui) {
    const CString path = Osc_GetAppPath(getProgramFileName());
    // An empty path gets the same value as a failed query, so an unregistered program and a
    // missing file are both disabled by the one test below.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    // A folder has valid attributes too, hence the second test: 0x20 (archive) enables the
    // command, 0x10 (directory) does not.
    const bool enabled = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Base_Run_Registered_App::execute() { m_started = g_starter.load()(getProgramFileName(), getArguments()); }

// ---- Waiting for calls ----------------------------------------------------------------------------

bool Cmd_Wait_For_Calls::isEnabled(CCmdUI* ui) {
    if (ui) {
        ui->Enable(TRUE);
        ui->SetCheck(Kv_IsAnswerModeListening() ? 1 : 0);
    }
    return true;
}

void Cmd_Wait_For_Calls::execute() {
    // The state is asked afresh here, because listening may have begun or ended since isEnabled
    // set the check mark.
    if (Kv_IsAnswerModeListening()) {
        Kv_StopAnswerModeListening();
        return;
    }
    // Posted, not sent, so execute goes on without waiting for the prompt. A window without a
    // parent frame gets the command itself.
    if (CWnd* window = getWindow()) {
        CWnd* frame = window->GetParentFrame();
        (frame ? frame : window)->PostMessage(WM_COMMAND, kQueueForPickupPromptCommand);
    }
    g_starter.load()(Aps_KV_System_Configuration::kProgramFileName, "/a");
}

// ---- The program's options ------------------------------------------------------------------------

Cmd_Kestravon_Plus_Options::Sheet_Runner Cmd_Kestravon_Plus_Options::SetSheetRunner(Sheet_Runner runner) {
    return g_sheetRunner.exchange(runner ? runner : RunSheet);
}

void Cmd_Kestravon_Plus_Options::execute() {
    // The order of these locals matters: they are destroyed in reverse, so the sheet goes before
    // the pages it points to.
    Aps_Call_Settings settings;
    Aps_Call_Settings_Container table;
    Aps_LoadFirst(table, settings);
    Aps_Call_Settings_Pages pages(settings);
    Gui_Contained_Property_Sheet sheet(&pages, 0, AfxGetMainWnd(), 0);
    // Any result but IDOK drops the edited settings unstored.
    if (g_sheetRunner.load()(sheet) != IDOK) return;
    // Over the first record, or as the first when there was none.
    Aps_Call_Settings_Pages::StoreOptions(settings);
}

// ---- Registration ---------------------------------------------------------------------------------

void ProgramCmds_Register() {
    static std::once_flag once;
    // A later call does nothing, and a simultaneous one waits until the commands are registered.
    std::call_once(once, [] {
        Gui_Window_Command_Table::Register(Cmd_Wait_For_Calls::kId, new Cmd_Wait_For_Calls);
        Gui_Command_Table::Register(Cmd_Kestravon_Plus_Options::kId, new Cmd_Kestravon_Plus_Options);
        Gui_Command_Table::Register(Cmd_Run_Phonebook::kId, new Cmd_Run_Phonebook);
        Gui_Command_Table::Register(Cmd_New_Entry::kId, new Cmd_New_Entry);
    });
}
