// Winsock's headers must come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "server_relay.h"

#include <cwchar>
#include <vector>

#include "host_lookup.h"
#include "ils_directory.h"
#include "kv_dll_entry_guard.h"
#include "request_target.h"

static_assert(sizeof(SOCKET) == sizeof(UINT_PTR) && INVALID_SOCKET == ~static_cast<UINT_PTR>(0),
              "Server_Relay keeps Winsock sockets as UINT_PTR");

namespace ils {
namespace {

const int kChunk = 16 * 1024;

std::wstring AddressText(const sockaddr_in& address) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.sin_addr);
    wchar_t text[16];
    std::swprintf(text, 16, L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool WouldBlock() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }

// One connection attempt that waits at most timeoutMs: the connected (non-blocking) socket, or
// INVALID_SOCKET with why in hr.
SOCKET Connect(const sockaddr_in& address, DWORD timeoutMs, HRESULT& hr) {
    hr = ILSDIR_E_SERVER_UNAVAILABLE;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || WouldBlock()) {
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait = {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        int error = 0;
        int size = sizeof(error);
        if (ready == 0) {
            hr = ILSDIR_E_TIMED_OUT;
        } else if (ready > 0 && FD_ISSET(s, &writable) &&
                   ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0) {
            hr = S_OK;
            return s;
        }
    }
    ::closesocket(s);
    return INVALID_SOCKET;
}

// A listening socket on a free loopback port, or INVALID_SOCKET.
SOCKET ListenOnLoopback(USHORT& port) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(s, 1) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
        return s;
    }
    ::closesocket(s);
    return INVALID_SOCKET;
}

void Close(SOCKET& s) {
    if (s != INVALID_SOCKET) ::closesocket(s);
    s = INVALID_SOCKET;
}

// Sends what it can of pending without waiting; false when the connection failed.
bool SendSome(SOCKET s, std::string& pending, bool& progress) {
    if (pending.empty()) return true;
    const int sent = ::send(s, pending.data(), static_cast<int>(pending.size()), 0);
    if (sent > 0) {
        pending.erase(0, static_cast<size_t>(sent));
        progress = true;
        return true;
    }
    return sent < 0 && WouldBlock();
}

// Receives what is there into an empty buffer without waiting: the count, 0 when there is
// nothing now, -1 when the other side closed or the connection failed.
int ReceiveSome(SOCKET s, std::string& into) {
    char buffer[kChunk];
    const int received = ::recv(s, buffer, sizeof buffer, 0);
    if (received > 0) {
        into.assign(buffer, static_cast<size_t>(received));
        return received;
    }
    return received < 0 && WouldBlock() ? 0 : -1;
}

}  // namespace

Server_Relay::~Server_Relay() {
    if (m_thread) {
        ::SetEvent(m_stop.Get());
        ::WaitForSingleObject(m_thread.Get(), INFINITE);
    }
    CloseSockets();
    if (m_winsockStarted) ::WSACleanup();
}

void Server_Relay::CloseSockets() {
    Close(m_library);
    Close(m_listener);
    Close(m_server);
}

HRESULT Server_Relay::Open(const Server_Address& server, ULONGLONG deadline) {
    WSADATA data;
    m_winsockStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (!m_winsockStarted) return E_FAIL;
    m_deadline = deadline;
    std::vector<sockaddr_in> addresses;
    HRESULT hr = LookUpHost(server.host, server.port, deadline, addresses);
    if (FAILED(hr)) return hr;
    for (const sockaddr_in& address : addresses) {
        const DWORD left = MsUntil(deadline);
        if (left == 0) {
            hr = ILSDIR_E_TIMED_OUT;
            break;
        }
        m_server = Connect(address, left, hr);
        if (m_server != INVALID_SOCKET) break;
    }
    if (m_server == INVALID_SOCKET) return hr;
    sockaddr_in local = {};
    int size = sizeof(local);
    if (::getsockname(m_server, reinterpret_cast<sockaddr*>(&local), &size) != 0) return E_FAIL;
    m_localAddress = AddressText(local);
    m_listener = ListenOnLoopback(m_port);
    m_stop.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_listenerEvent.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_serverEvent.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_libraryEvent.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (m_listener == INVALID_SOCKET || !m_stop || !m_listenerEvent || !m_serverEvent || !m_libraryEvent ||
        ::WSAEventSelect(m_listener, m_listenerEvent.Get(), FD_ACCEPT) != 0 ||
        ::WSAEventSelect(m_server, m_serverEvent.Get(), FD_READ | FD_WRITE | FD_CLOSE) != 0)
        return E_FAIL;
    // Joined by the destructor, so it never outlives the request (nor the DLL).
    m_thread.Reset(::CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    return m_thread ? S_OK : E_OUTOFMEMORY;
}

DWORD WINAPI Server_Relay::ThreadMain(void* parameter) {
    // A failure stops the relay; the request ends by its deadline as for a silent server.
    return KvGuardEntry("the relay thread", KvEntryFailure<DWORD>{1, 1}, [&]() -> DWORD {
        static_cast<Server_Relay*>(parameter)->Run();
        return 0;
    });
}

void Server_Relay::Run() {
    Ending ending = Ending::Running;
    while (ending == Ending::Running) {
        HANDLE events[] = {m_stop.Get(), m_listenerEvent.Get(), m_serverEvent.Get(), m_libraryEvent.Get()};
        const DWORD wait = ::WSAWaitForMultipleEvents(m_library == INVALID_SOCKET ? 3 : 4, events, FALSE,
                                                      MsUntil(m_deadline), FALSE);
        if (wait == WSA_WAIT_TIMEOUT || MsUntil(m_deadline) == 0) {
            ending = Ending::Deadline;
            break;
        }
        if (wait == WSA_WAIT_EVENT_0 || wait == WSA_WAIT_FAILED) {
            ending = Ending::Stopped;
            break;
        }
        WSANETWORKEVENTS happened;
        if (m_listener != INVALID_SOCKET &&
            ::WSAEnumNetworkEvents(m_listener, m_listenerEvent.Get(), &happened) == 0 &&
            (happened.lNetworkEvents & FD_ACCEPT)) {
            // The library's connection: the only one taken.
            m_library = ::accept(m_listener, nullptr, nullptr);
            Close(m_listener);
            if (m_library == INVALID_SOCKET ||
                ::WSAEventSelect(m_library, m_libraryEvent.Get(), FD_READ | FD_WRITE | FD_CLOSE) != 0) {
                ending = Ending::LibraryClosed;
                break;
            }
        }
        // The events only wake the relay: Pump tries every way on each wake-up.
        ::WSAEnumNetworkEvents(m_server, m_serverEvent.Get(), &happened);
        if (m_library != INVALID_SOCKET) ::WSAEnumNetworkEvents(m_library, m_libraryEvent.Get(), &happened);
        ending = Pump();
    }
    // Said before the connections go, so the library's failing call is read as what it is.
    m_ending.store(ending);
    if (m_library != INVALID_SOCKET) {
        // Unread bytes would make the close a reset, which may cost the library what it has
        // not read yet.
        std::string unread;
        while (ReceiveSome(m_library, unread) > 0) {
        }
    }
    CloseSockets();
}

Server_Relay::Ending Server_Relay::Pump() {
    for (;;) {
        bool progress = false;
        if (m_library != INVALID_SOCKET) {
            if (m_toServer.empty()) {
                const int received = ReceiveSome(m_library, m_toServer);
                if (received < 0) return Ending::LibraryClosed;
                progress = progress || received > 0;
            }
            if (!SendSome(m_server, m_toServer, progress)) m_serverClosed = true;
        }
        if (m_toLibrary.empty() && !m_serverClosed) {
            const int received = ReceiveSome(m_server, m_toLibrary);
            if (received < 0) {
                m_serverClosed = true;
            } else if (received > 0) {
                m_replyBytes += static_cast<size_t>(received);
                if (m_replyBytes > kLongestReply) return Ending::ReplyTooLong;
                progress = true;
            }
        }
        if (m_library != INVALID_SOCKET && !SendSome(m_library, m_toLibrary, progress)) return Ending::LibraryClosed;
        // What the server sent before it closed reaches the library first.
        if (m_serverClosed && m_toLibrary.empty()) return Ending::ServerClosed;
        if (!progress) return Ending::Running;
    }
}

}  // namespace ils
