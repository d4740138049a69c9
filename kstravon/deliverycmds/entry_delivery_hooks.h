// The delivery work the entries' connection managers start and the question they ask: once a
// link is ready the calling side asks the peer for the files queued for it, the answering side
// sends those queued for pickup by the caller; when the last delivery lets a placed call go,
// the user is asked whether to remain connected. The entries' views show their file
// collectors, and a received note is shown in the note dialog. The program's start installs
// them once.
#pragma once

#include <windows.h>

#include <afx.h>

class Deploy_Task;

// What each side submits to the entry's task thread once the link is ready.
void EntryDelivery_LinkReadyWork(Deploy_Task& task, bool originating);

// Shows the note received from the entry, stored at the path, in the note dialog ("Cover Note
// from Ann"), owned by the window; the dialog's result (IDCANCEL: the user let it go). A note
// that cannot be read is not shown (IDOK: it stays).
int EntryDelivery_ShowReceivedNote(const CString& entryName, const CString& path, HWND owner);

void EntryDelivery_InstallHooks();
