// What the program does at its end, after its last window thread has ended: the Simple MAPI
// session a mail's log-on dialog opened, kept for the program's whole life so that later mails
// do not ask again, is logged off. The step is a seam: the program's start installs the real
// one (Kv_InstallProgramEndSteps), a test its own; without one the end does nothing.
#pragma once

#include <functional>

using Kv_Program_End_Step = std::function<void()>;

// Installs the step the end runs; returns the one replaced.
Kv_Program_End_Step Kv_SetMailLogOffStep(Kv_Program_End_Step step);
// The real step, installed while the program starts.
void Kv_InstallProgramEndSteps();
// The real step: the kept mail session, if any, is logged off.
void Kv_LogOffKeptMailSession();
// Runs the installed step, if any (the application's ExitInstance).
void Kv_RunProgramEndSteps();
