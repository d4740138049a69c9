// Where and how one request talks to the directory: taken from the server object when the
// request starts, so later changes of the server object apply only to later requests.
#pragma once

#include "server_name.h"

namespace ils {

#define ILS_DEFAULT_TIMEOUT_SECONDS 30

struct Request_Target {
    Server_Address server;
    ULONG timeoutSeconds = ILS_DEFAULT_TIMEOUT_SECONDS;
    ULONG authMethod = 0;
};

}  // namespace ils
