#include "support/link_bench_sides.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/loopback_peer.h"

namespace kv_bench {

namespace {

const char kPeerSwitch[] = "--peer";

// The manager's device listens on a port it is given, not on one it is handed bound: a free
// port may be taken by another program before it listens, so a few are tried.
bool ListenLoopbackOnFreePort(Waiting_Cnt& cnt, UINT& port) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreeLoopbackPort();
        if (port != 0 && ListenLoopback(cnt, port)) return true;
    }
    return false;
}

}  // namespace

bool IsLinkPeer(int argc, char** argv) { return argc == 5 && std::strcmp(argv[1], kPeerSwitch) == 0; }

// "--peer RAWPORT LINKPORT SIZE"
int RunLinkPeer(char** argv, const std::function<void(Link_End& end, size_t size)>& work) {
    const UINT rawPort = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    const UINT linkPort = static_cast<UINT>(std::strtoul(argv[3], nullptr, 10));
    // Sizes of 4 GB and more: unsigned long has 32 bits here.
    const size_t size = static_cast<size_t>(std::strtoull(argv[4], nullptr, 10));
    SOCKET s = ConnectToLoopback(rawPort);
    if (s == INVALID_SOCKET) return 1;
    RawReceive(s, size);
    ::closesocket(s);

    Waiting_Cnt cnt;
    if (!DialLoopback(cnt, linkPort)) return 2;
    {
        Link_End end(cnt, false);
        work(end, size);
    }
    cnt.HangUp();
    return 0;
}

bool RunLinkSide(size_t size, double& rawSeconds, const std::function<void(Link_End&)>& work) {
    return RunLinkSide(size, rawSeconds, [&](Link_End& end, HANDLE) { work(end); });
}

bool RunLinkSide(size_t size, double& rawSeconds, const std::function<void(Link_End&, HANDLE peer)>& work) {
    UINT rawPort = 0;
    SOCKET listener = ListenOnLoopback(rawPort);
    Waiting_Cnt cnt;
    UINT linkPort = 0;
    if (!ListenLoopbackOnFreePort(cnt, linkPort)) {
        ::closesocket(listener);
        return false;
    }
    Peer_Copy peer({std::to_string(rawPort), std::to_string(linkPort), std::to_string(size)});
    if (!peer.Started()) {
        ::closesocket(listener);
        return false;
    }
    SOCKET raw = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    rawSeconds = RawSend(raw, size);
    ::closesocket(raw);

    Pump([&] { return cnt.status >= 0; });
    {
        Link_End end(cnt, true);
        work(end, peer.Process());
    }
    cnt.HangUp();
    peer.Wait();
    return true;
}

}  // namespace kv_bench
