/*
 * Starts the main program with the arguments a derived command supplies, and enables the command
 * only while the program's file is found. Check and run ask for the same file name, but the run
 * does not rely on an earlier check: it tries the start and keeps the outcome for hasStarted.
 */
#include "commands/cmd_registered_app.h"

#include "classes/win32/services/osc_sys.h"
#include "commands/cmd_main_program.h"
#include "program/aps_program_start.h"

CString Cmd_Base_Run_Registered_App::getProgramFileName() const { return Cmd_MainProgramFileName(); }

bool Cmd_Base_Run_Registered_App::isEnabled(CCmdUI* ui) {
    const CString path = Osc_GetAppPath(getProgramFileName());
    // An unregistered program gets the value GetFileAttributes returns on failure, so the next
    // test covers both cases.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    const bool enabled = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Base_Run_Registered_App::execute() { m_started = Aps_TryRunProgram(getProgramFileName(), getArguments()); }

Gui_Command* Cmd_Run_Phonebook::clone(bool withContents) const {
    return withContents ? new Cmd_Run_Phonebook(*this) : new Cmd_Run_Phonebook;
}

Gui_Command* Cmd_New_Entry::clone(bool withContents) const {
    return withContents ? new Cmd_New_Entry(*this) : new Cmd_New_Entry;
}

Gui_Command* Cmd_Run_Deliveries_Log::clone(bool withContents) const {
    return withContents ? new Cmd_Run_Deliveries_Log(*this) : new Cmd_Run_Deliveries_Log;
}
