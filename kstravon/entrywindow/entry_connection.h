// The entry window's side of its connection manager: the one place where the window makes the
// manager and hands it the connection commands (0x502), the close and the minute timer.
#pragma once

#include <windows.h>

class Cnt;
class Cnt_Entry_Window;
class Deploy_Task;

// The entry's connection manager, serving the window and its task manager.
Cnt* Kv_MakeEntryConnection(Cnt_Entry_Window& window, Deploy_Task& tasks);
// A connection command (0x502) on the entry's thread; command 3 owns the heap hand-off in
// argument whatever happens to it.
void Kv_RunConnectionCommand(Cnt& connection, WPARAM command, LPARAM argument);
// The window closes: false keeps it open (the user chose to try a queued delivery again).
bool Kv_HangUpForClose(Cnt& connection);
// The window's minute timer: the answering side's time limits.
void Kv_CheckConnectionTimes(Cnt& connection);
