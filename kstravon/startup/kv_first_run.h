// The first-run set-up: every start that keeps its command line (no running copy took it)
// makes sure the settings tables hold their default records, and imports once what the
// installer left in the registry ("Software\Morvenhal\Kestravon\Setup" under the current user)
// and the entries and icons of "entries.txt" in the program's folder.
#pragma once

#include <afx.h>

// The installer's answers, below HKEY_CURRENT_USER.
constexpr const char* Kv_Setup_Key = "Software\\Morvenhal\\Kestravon\\Setup";
// In the data folder the installer names: the system must be restarted first.
constexpr const char* Kv_Reboot_Marker = "\\reboot.ini";
// Beside the program: the entries and icons a fresh installation starts with.
constexpr const char* Kv_Entries_File = "entries.txt";

// False only when a restart is pending (the user has been told); the program then ends and
// imports at its next start.
bool FinishSetup();
