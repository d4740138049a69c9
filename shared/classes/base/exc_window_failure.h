// How the framework's user-interface threads and application end a failure that escaped a
// window procedure: a failure meant for the user (Exc_Application) shows its own text; any
// other of ours shows a stop box headed "Unhandled Exception Encountered" with its report
// text. Both are then logged with the caller's catch place. The caller deletes the exception.
#pragma once

#include <afx.h>

// The program's string: the heading of that stop box (a program without it gets the same
// text).
#define IDS_UNHANDLED_EXCEPTION 15253

// False, doing nothing, for an exception that is not ours: the caller hands it to the class
// library's own handling.
bool Exc_EndWindowProcFailure(CException* e, const char* catchFile, int applicationCatchLine, int otherCatchLine);
