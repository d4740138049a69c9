/*
 * Registers the tasks area's Request_Sync_Xfr, default-built, under the SyncTransfer id.
 */
#include "tasks/tasks_registration.h"

#include "classes/transport/link/request_ids.h"
#include "tasks/request_sync_xfr.h"

void Tasks_RegisterRequests() { Request_Link_Channel::RegisterLinkRequest(Request_Id::SyncTransfer, new Request_Sync_Xfr); }
