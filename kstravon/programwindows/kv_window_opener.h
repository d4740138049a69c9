// Opening a window of the program from below the start-up, which starts every window thread:
// answer mode opens the phonebook from its tray menu and an entry's window for a call it
// accepted, and an entry's window opens another entry's from its Window menu. The start-up
// installs the real opener while the program starts
// (Aps_Kestravon_Thread_Starter::InstallWindowOpener); a test may install its own.
#pragma once

#include <afx.h>

#include <functional>

#include "classes/base/osc_hook.h"

// EntryForCall: an entry's window for a call answer mode accepted; started as the display
// settings say for authorized callers, never brought forward, and marked as opened for the
// call (it closes with the call when nothing in it waits for the user). Entry: the user's.
enum class Kv_Program_Window { Entry, EntryForCall, Phonebook };

// Starts the window's thread, or brings the running one forward; entryName names the entry of
// an Entry window. True when it was started or brought forward.
using Kv_Window_Opener = std::function<bool(Kv_Program_Window window, const CString& entryName)>;
Osc_Hook<Kv_Window_Opener>& Kv_WindowOpenerHook();

// Opens the window through the installed opener; false when none is installed or it failed.
bool Kv_OpenProgramWindow(Kv_Program_Window window, const CString& entryName = CString());
