// The system's colour dialog as the toolkit's colour wells and colour buttons open it, behind
// one replaceable step, so that a test can stand in for the user's choice.
#pragma once

#include <afxwin.h>

#include <functional>

// Shows a colour dialog owned by hOwner, starting at colour, with dwFlags added to the
// dialog's own (CC_RGBINIT); TRUE with colour the chosen one when the user pressed OK.
using DTKChooseColorStep = std::function<BOOL(HWND hOwner, DWORD dwFlags, COLORREF& colour)>;

// Runs the installed step, else the system's dialog.
BOOL DTKChooseColor(HWND hOwner, DWORD dwFlags, COLORREF& colour);
// Installs a step in place of the system's dialog; an empty one puts the system's back.
// Returns the step it replaces.
DTKChooseColorStep DTKSetChooseColorStep(DTKChooseColorStep step);
