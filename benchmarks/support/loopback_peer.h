// What the two-process benchmarks share: a copy of the program as the other side, loopback
// sockets for the plain-copy baseline, and a connection object that waits for its outcome.
#pragma once

#include <afxsock.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "classes/win32/transport/device/connection/cnt.h"
#include "kv_scoped_handle.h"

namespace kv_bench {

// Dispatches this thread's messages (the sockets' events come as messages) until done.
void Pump(const std::function<bool()>& done);

// A connection manager that notes whether it connected.
class Waiting_Cnt : public Cnt {
public:
    std::atomic<int> status{-1};
    void OnConnected() override { status = CntBase::kConnected; }
    void OnDisconnected(int) override { status = CntBase::kDisconnected; }
};

// A loopback port nobody listens on at the moment of asking.
UINT FreeLoopbackPort();
// A listening loopback socket on a port the system chose, which port tells.
SOCKET ListenOnLoopback(UINT& port);
// A socket listening on the loopback port, or INVALID_SOCKET.
SOCKET ListenOnLoopbackPort(UINT port);
// A socket connected to the loopback port, or INVALID_SOCKET.
SOCKET ConnectToLoopback(UINT port);

// The telnet socket device of the manager dialling or listening on a loopback port. Dial
// waits until the call is up or failed; Listen returns once it listens.
bool DialLoopback(Waiting_Cnt& cnt, UINT port);
bool ListenLoopback(Waiting_Cnt& cnt, UINT port);

// Starts a copy of this program as "<program> --peer <arguments...>".
class Peer_Copy {
public:
    explicit Peer_Copy(const std::vector<std::string>& arguments);
    bool Started() const { return m_process.IsValid(); }
    HANDLE Process() const { return m_process.Get(); }
    void Wait();

private:
    KvScopedHandle m_process;
};

}  // namespace kv_bench
