/*
 * Sends both ways of starting a program through one replaceable hook, with the system's own start
 * as the fallback when the hook is empty.
 */
#include "program/aps_program_start.h"

#include "classes/win32/services/osc_sys.h"

namespace {

Osc_Hook<Aps_Program_Starter> g_starter;

}  // namespace

Osc_Hook<Aps_Program_Starter>& Aps_ProgramStarterHook() { return g_starter; }

bool Aps_RunProgram(const CString& programFileName, const CString& arguments) {
    if (const Aps_Program_Starter starter = g_starter.Get()) return starter(programFileName, arguments);
    return Osc_RunProgram(programFileName, arguments);
}

bool Aps_TryRunProgram(const CString& programFileName, const CString& arguments) {
    try {
        return Aps_RunProgram(programFileName, arguments);
    } catch (CException* e) {
        // An MFC exception caught by pointer belongs to the catcher, so it is deleted here.
        e->Delete();
        return false;
    }
}
