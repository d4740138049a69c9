// The requests of the sync channel, registered while the program starts.
#pragma once

// Request_Sync_Xfr (101), accepted from peers.
void SyncChannel_RegisterRequests();
