/*
 * Sets up both ends of a loopback run: plain sockets, a manager connection through CntSock, and a
 * second process of this program. A port obtained here can be passed to that process as an
 * argument of Peer_Copy. Winsock must be started before the socket functions are called.
 */
#include "loopback_peer.h"

#include <cstdio>

#include "classes/win32/transport/device/comm/cntsock.h"

namespace kv_bench {

void Pump(const std::function<bool()>& done) {
    MSG msg;
    // The condition is tested between waits of at most 10 ms, because another thread may fulfil it
    // without posting a message here.
    while (!done()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
}

namespace {

// Takes the port in host order; port 0 makes bind choose a free one, which PortOf reads back.
sockaddr_in LoopbackAddress(UINT port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    address.sin_port = ::htons(static_cast<u_short>(port));
    return address;
}

UINT PortOf(SOCKET s) {
    sockaddr_in address = {};
    int length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ::ntohs(address.sin_port);
}

}  // namespace

UINT FreeLoopbackPort() {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const UINT port = PortOf(s);
    ::closesocket(s);
    return port;
}

SOCKET ListenOnLoopback(UINT& port) {
    SOCKET listener = ListenOnLoopbackPort(0);
    port = listener == INVALID_SOCKET ? 0 : PortOf(listener);
    return listener;
}

SOCKET ListenOnLoopbackPort(UINT port) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(port);
    // A failed socket call needs no test of its own: bind refuses INVALID_SOCKET and the same exit
    // is taken.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener, 1) == 0)
        return listener;
    ::closesocket(listener);
    return INVALID_SOCKET;
}

SOCKET ConnectToLoopback(UINT port) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
    ::closesocket(s);
    return INVALID_SOCKET;
}

bool DialLoopback(Waiting_Cnt& cnt, UINT port) {
    auto* device = new CntSock;
    device->SetHost("127.0.0.1");
    device->SetPort(port);
    cnt.AttachDevice(device);
    cnt.Dial();
    // status is -1 until a callback stores the outcome, so success and failure both end the wait.
    // Nothing here puts -1 back, so cnt must be fresh.
    Pump([&] { return cnt.status >= 0; });
    return cnt.status == CntBase::kConnected;
}

bool ListenLoopback(Waiting_Cnt& cnt, UINT port) {
    auto* device = new CntSock;
    device->SetPort(port);
    cnt.AttachDevice(device);
    // Nothing is pumped here; the caller has to pump to learn of an incoming call through status.
    if (cnt.Listen()) return true;
    std::printf("cannot listen on %u\n", port);
    return false;
}

Peer_Copy::Peer_Copy(const std::vector<std::string>& arguments) {
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The program's path is quoted because it may hold spaces. The arguments are not, so "a b"
    // would reach the peer as two.
    std::string commandLine = "\"" + std::string(self) + "\" --peer";
    for (const std::string& argument : arguments) commandLine += " " + argument;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION peer = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &peer)) {
        std::printf("cannot start the other side\n");
        return;
    }
    const KvScopedHandle thread(peer.hThread);
    // Kept for Started, Process and Wait; after a failed start it stays empty and Started returns
    // false.
    m_process.Reset(peer.hProcess);
}

void Peer_Copy::Wait() {
    // Gives up after 60 seconds without reporting it, so a return does not prove that the peer has
    // ended.
    if (m_process) ::WaitForSingleObject(m_process.Get(), 60000);
}

}  // namespace kv_bench
