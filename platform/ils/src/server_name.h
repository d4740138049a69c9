// The server name a client gives: "host" or "host:port".
#pragma once

#include <windows.h>

#include <string>

namespace ils {

#define ILS_DEFAULT_LDAP_PORT 389

struct Server_Address {
    std::wstring host;
    ULONG port = ILS_DEFAULT_LDAP_PORT;
};

// False for an empty host or a port that is not a number from 1 to 65535.
bool ParseServerName(const std::wstring& name, Server_Address& address);

}  // namespace ils
