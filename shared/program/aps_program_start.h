// How the main program is started by the product's other parts (the entry and program
// commands, an entry's default action, a drop on an entry): by its registered path (App
// Paths), else its bare file name, with an argument text. The start is one seam: tests put a
// recorder in its place and see the argument text the program would have been started with.
#pragma once

#include <afx.h>

#include <functional>

#include "classes/base/osc_hook.h"

// Starts the program file with the arguments; true when it started. A program that cannot be
// started throws Exc_Bad_System_Call with the system's error.
using Aps_Program_Starter = std::function<bool(const CString& programFileName, const CString& arguments)>;
// Empty (as the program leaves it): Osc_RunProgram, the system's start.
Osc_Hook<Aps_Program_Starter>& Aps_ProgramStarterHook();

// Starts the program through the hook; throws as above.
bool Aps_RunProgram(const CString& programFileName, const CString& arguments);
// The same, but a program that cannot be started is only false (no box, nothing thrown).
bool Aps_TryRunProgram(const CString& programFileName, const CString& arguments);
