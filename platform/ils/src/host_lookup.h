// The IPv4 addresses of the directory server's host, found without waiting past a request's
// deadline: the system's resolver can take far longer than any time-out when a name server
// does not answer.
#pragma once

#include <winsock2.h>

#include <string>
#include <vector>

namespace ils {

// S_OK with at least one address (port set); ILSDIR_E_SERVER_UNAVAILABLE when the host is
// unknown; ILSDIR_E_TIMED_OUT when the resolver did not answer before the deadline (it goes
// on alone and its answer is dropped).
HRESULT LookUpHost(const std::wstring& host, ULONG port, ULONGLONG deadline, std::vector<sockaddr_in>& addresses);

}  // namespace ils
