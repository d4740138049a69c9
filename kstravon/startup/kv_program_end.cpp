/*
 * Keeps a single replaceable end step in a hook that the program's start fills and its end runs.
 */
#include "startup/kv_program_end.h"

#include <utility>

#include "classes/base/osc_hook.h"
#include "classes/win32/services/osc_mapi.h"

namespace {

Osc_Hook<Kv_Program_End_Step> g_mailLogOff;

}  // namespace

Kv_Program_End_Step Kv_SetMailLogOffStep(Kv_Program_End_Step step) { return g_mailLogOff.Set(std::move(step)); }

void Kv_InstallProgramEndSteps() { Kv_SetMailLogOffStep(&Kv_LogOffKeptMailSession); }

void Kv_LogOffKeptMailSession() { Osc_Mapi().LogOff(); }

void Kv_RunProgramEndSteps() {
    // The local copy keeps the step alive while it runs, even if another is set meanwhile.
    if (const Kv_Program_End_Step logOff = g_mailLogOff.Get()) logOff();
}
