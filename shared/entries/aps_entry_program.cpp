// Starting the main program on an entry, as the phonebook, the entry commands and a drop on
// an entry do.
#include "entries/aps_kestravon_entry.h"

#include "program/aps_program_start.h"

namespace {

constexpr const char* kProgramFileName = "kvplus.exe";

}  // namespace

CString Aps_EntryProgramArguments(const CString& text, int commandCode) {
    static const char* const kSwitches[] = {"", " /i", " /h", " /s", " /p", " /v"};
    const char* action = commandCode >= 0 && commandCode <= Aps_Kestravon_Entry::DeliverQueued ? kSwitches[commandCode] : "";
    return "\"/e" + text + "\"" + action;
}

bool Aps_Start_Program_With_Entry(const CString& text, int commandCode) {
    return Aps_RunProgram(kProgramFileName, Aps_EntryProgramArguments(text, commandCode));
}
