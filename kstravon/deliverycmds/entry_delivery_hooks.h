// The delivery work the entries' connection managers start and the question they ask: once a
// link is ready the calling side asks the peer for the files queued for it, the answering side
// sends those queued for pickup by the caller; when the last delivery lets a placed call go,
// the user is asked whether to remain connected. The entries' views show their file
// collectors. The program's start installs them once.
#pragma once

class Deploy_Task;

// What each side submits to the entry's task thread once the link is ready.
void EntryDelivery_LinkReadyWork(Deploy_Task& task, bool originating);

void EntryDelivery_InstallHooks();
