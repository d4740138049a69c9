// Replaces the program's one way to the help engine for the tests: help requests are
// recorded and never start the help engine.
#pragma once

#include <windows.h>

#include <vector>

namespace kv_test {

struct RecordedHelp {
    UINT command;    // HELP_CONTEXT, HELP_CONTEXTPOPUP, HELP_FINDER, ...
    DWORD_PTR data;  // the topic
    HWND owner;
};

// Installs the recording handler and forgets earlier requests.
void InstallHelpRecorder();
// The requests since the last call, oldest first; the record is emptied.
std::vector<RecordedHelp> TakeRecordedHelp();

}  // namespace kv_test
