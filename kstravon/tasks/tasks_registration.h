// The requests of the delivery tasks' area, registered while the program starts.
#pragma once

// Request_Sync_Xfr (101), accepted from peers.
void Tasks_RegisterRequests();
