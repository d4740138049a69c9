// The requests of the process that have not delivered their result yet, by request id, so
// that the main object can abort any of them.
#pragma once

#include <windows.h>

namespace ils {

// A new request id (never 0), pending.
ULONG StartRequest();
// Marks a pending request aborted; false when the id is not pending.
bool AbortRequest(ULONG requestId);
// Ends a request: true when its result is to be delivered (it was not aborted).
bool FinishRequest(ULONG requestId);

}  // namespace ils
