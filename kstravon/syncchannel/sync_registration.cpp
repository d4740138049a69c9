/*
 * Enters a default-built Request_Sync_Xfr with the link channel's requests under the SyncTransfer
 * id.
 */
#include "syncchannel/sync_registration.h"

#include "classes/transport/link/request_ids.h"
#include "syncchannel/request_sync_xfr.h"

void SyncChannel_RegisterRequests() { Request_Link_Channel::RegisterLinkRequest(Request_Id::SyncTransfer, new Request_Sync_Xfr); }
