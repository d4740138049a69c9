// The one connection of a request to the directory server, and the request's watchdog.
//
// The component connects to the server itself, within the request's time, and the LDAP
// library reaches the server through a relay on the loopback interface that passes the bytes
// on both ways. So the request's deadline does not depend on any call of the library: when
// the deadline passes, or when the server has sent more than any answer the component asks
// for can take, the relay drops both connections, and whatever call of the library waits on
// them returns at once, however the server behaves (a reply cut off after two bytes, no
// answer, an accept queue that is full).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "kv_scoped_handle.h"
#include "server_name.h"

namespace ils {

class Server_Relay {
public:
    // Why the relay stopped.
    enum class Ending { Running, Deadline, ReplyTooLong, ServerClosed, LibraryClosed, Stopped };

    // The most bytes the server may send in one request: a few small results and at most
    // one entry of bounded values fit many times over.
    static const size_t kLongestReply = 64 * 1024;

    Server_Relay() = default;
    // Drops both connections and waits for the relay's thread.
    ~Server_Relay();
    Server_Relay(const Server_Relay&) = delete;
    Server_Relay& operator=(const Server_Relay&) = delete;

    // Connects to the server before the deadline and starts the relay: S_OK;
    // ILSDIR_E_SERVER_UNAVAILABLE when the host is unknown or refuses; ILSDIR_E_TIMED_OUT when
    // no connection came about before the deadline.
    HRESULT Open(const Server_Address& server, ULONGLONG deadline);
    // The loopback port the LDAP library connects to (after Open).
    USHORT Port() const { return m_port; }
    // This PC's IPv4 address on the way to the server (after Open).
    const std::wstring& LocalAddress() const { return m_localAddress; }
    // Running until the relay stops; set before it drops the connections.
    Ending Ended() const { return m_ending.load(); }

private:
    static DWORD WINAPI ThreadMain(void* parameter);
    void Run();
    // Passes on what can be passed without waiting; Running, or why the relay stops.
    Ending Pump();
    void CloseSockets();

    // Sockets (Winsock's SOCKET, which this header leaves out so that it can follow windows.h).
    typedef UINT_PTR Socket;
    static const Socket kNoSocket = ~static_cast<Socket>(0);

    bool m_winsockStarted = false;
    ULONGLONG m_deadline = 0;
    USHORT m_port = 0;
    std::wstring m_localAddress;
    KvScopedHandle m_stop;  // set by the destructor
    KvScopedHandle m_thread;
    // Network events of the sockets (WSAEVENT), selected before the thread starts so that
    // nothing that happens first goes unseen.
    KvScopedHandle m_listenerEvent;
    KvScopedHandle m_serverEvent;
    KvScopedHandle m_libraryEvent;
    std::atomic<Ending> m_ending{Ending::Running};

    // Used by the relay's thread alone once it runs.
    Socket m_server = kNoSocket;
    Socket m_listener = kNoSocket;
    Socket m_library = kNoSocket;
    std::string m_toServer;   // received from the library, not sent yet
    std::string m_toLibrary;  // received from the server, not sent yet
    size_t m_replyBytes = 0;
    bool m_serverClosed = false;
};

}  // namespace ils
