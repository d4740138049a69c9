// Winsock's headers must come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "server_reach.h"

#include <cwchar>

#include "ils_directory.h"

namespace ils {
namespace {

// Winsock for the calling thread, for as long as the object lives.
class Winsock_Use {
public:
    Winsock_Use() {
        WSADATA data;
        m_started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock_Use() {
        // Only a successful WSAStartup may be balanced by a WSACleanup.
        if (m_started) ::WSACleanup();
    }
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

std::wstring AddressText(const sockaddr_in& address) {
    // sin_addr is in network byte order, so its bytes in memory are already in the order they are
    // written.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.sin_addr);
    wchar_t text[16];
    std::swprintf(text, 16, L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// One connection attempt: S_OK, ILSDIR_E_TIMED_OUT or ILSDIR_E_SERVER_UNAVAILABLE.
HRESULT TryConnect(const sockaddr* address, int length, DWORD timeoutMs, std::wstring& localAddress) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return ILSDIR_E_SERVER_UNAVAILABLE;
    // Makes connect return at once, so that select below sets the length of the wait.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    HRESULT hr = ILSDIR_E_SERVER_UNAVAILABLE;
    if (::connect(s, address, length) == 0 || ::WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        // Winsock reports a failed connection attempt in this set; without it a refusal would look
        // like silence until the time-out.
        FD_SET(s, &failed);
        // 2500 ms become 2 seconds and 500000 microseconds.
        timeval wait = {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        int error = 0;
        int size = sizeof(error);
        if (ready == 0) {
            hr = ILSDIR_E_TIMED_OUT;
        } else if (ready > 0 && FD_ISSET(s, &writable) &&
                   ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
                   error == 0) {
            // Once connected, the socket is bound to the local address that the system chose for
            // the route to this server.
            sockaddr_in local = {};
            int localSize = sizeof(local);
            if (::getsockname(s, reinterpret_cast<sockaddr*>(&local), &localSize) == 0) {
                localAddress = AddressText(local);
                hr = S_OK;
            }
        }
    }
    ::closesocket(s);
    return hr;
}

}  // namespace

// Tries the host's IPv4 addresses in turn until one connects. The connection attempts share one
// deadline, so a slow address leaves less time for the next.
HRESULT ReachServer(const Server_Address& server, DWORD timeoutMs, std::wstring& localAddress) {
    // Declared first so that its destructor runs last, after the address list has been freed.
    Winsock_Use winsock;
    if (!winsock.Started()) return ILSDIR_E_SERVER_UNAVAILABLE;
    ADDRINFOW hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    const std::wstring port = std::to_wstring(server.port);
    if (::GetAddrInfoW(server.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return ILSDIR_E_SERVER_UNAVAILABLE;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    HRESULT hr = ILSDIR_E_SERVER_UNAVAILABLE;
    for (ADDRINFOW* a = found; a; a = a->ai_next) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) {
            hr = ILSDIR_E_TIMED_OUT;
            break;
        }
        // now is below deadline here, so the difference is at least 1 and at most timeoutMs, which
        // fits a DWORD.
        hr = TryConnect(a->ai_addr, static_cast<int>(a->ai_addrlen),
                        static_cast<DWORD>(deadline - now), localAddress);
        // A failed address only moves the loop on; if none connects, the result of the last
        // attempt is returned, or the time-out if the deadline passed first.
        if (SUCCEEDED(hr)) break;
    }
    ::FreeAddrInfoW(found);
    return hr;
}

}  // namespace ils
