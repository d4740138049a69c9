// Reaching the directory server before the LDAP library does: it bounds the wait for the
// connection by the request's time-out (the library would wait as long as the system lets a
// connection attempt run) and tells which address of this PC faces the server.
#pragma once

#include <windows.h>

#include <string>

#include "server_name.h"

namespace ils {

// S_OK and this PC's IPv4 address on the way to the server ("a.b.c.d");
// ILSDIR_E_SERVER_UNAVAILABLE when the host is unknown or refuses; ILSDIR_E_TIMED_OUT when
// no answer came within timeoutMs.
HRESULT ReachServer(const Server_Address& server, DWORD timeoutMs, std::wstring& localAddress);

}  // namespace ils
