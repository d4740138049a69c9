// Where and how one request talks to the directory, and by when it ends: taken from the
// server object when the request starts, so later changes of the server object apply only to
// later requests.
#pragma once

#include "server_name.h"

namespace ils {

#define ILS_DEFAULT_TIMEOUT_SECONDS 30
// The longest time-out a server object takes (longer ones are cut to it): about 49 days, the
// most whose milliseconds a 32-bit count holds, so that no wait of the component wraps to a
// short one.
#define ILS_LONGEST_TIMEOUT_SECONDS 4294967UL

struct Request_Target {
    Server_Address server;
    ULONG timeoutSeconds = ILS_DEFAULT_TIMEOUT_SECONDS;
    ULONG authMethod = 0;
    // GetTickCount64 by which the request ends: set when it starts (StartingNow).
    ULONGLONG deadline = 0;
};

// Milliseconds from now until the deadline, 0 once it has passed; never more than a 32-bit
// wait can say short of INFINITE.
inline DWORD MsUntil(ULONGLONG deadline) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return 0;
    const ULONGLONG left = deadline - now;
    return left < INFINITE - 1 ? static_cast<DWORD>(left) : INFINITE - 1;
}

// The target of a request that starts now: its deadline is the time-out from now.
inline Request_Target StartingNow(Request_Target target) {
    target.deadline = ::GetTickCount64() + 1000ull * target.timeoutSeconds;
    return target;
}

}  // namespace ils
