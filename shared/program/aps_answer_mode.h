// Answer mode as the rest of the system finds it: its hidden window ("Kestravon_Doorman") and
// the named semaphore that exists while it listens for calls, in whichever copy of the program
// runs it. The program's windows, its commands and the shell extension ask here whether it
// listens and tell it to stop.
#pragma once

#include <windows.h>

constexpr const char* Aps_Answer_Mode_Window_Class = "Kestravon_Doorman";
// Exists while answer mode listens for calls (in any copy of the program).
constexpr const char* Aps_Listening_Semaphore = "Kestravon_Doorman_Listening";
// Posted to answer mode's window: stop listening.
constexpr UINT Aps_Stop_Listening_Message = 0x501;

bool Aps_IsAnswerModeListening();
// Asks answer mode's window to stop listening; nothing when it has none.
void Aps_StopAnswerModeListening();
