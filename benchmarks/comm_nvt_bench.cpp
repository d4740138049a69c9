// Throughput of the communications object over the telnet socket device between two
// processes on loopback, beside a plain socket copy of the same bytes in the same run.
// Each side sends 64 MB (random bytes, so 0xFF comes at about 1 in 256) while it receives
// the other's 64 MB; the figure is the bytes moved both ways over the time both took.
// Prints both rates and their ratio; nothing is asserted. The program starts a copy of
// itself as the other side.
//
//   comm_nvt_bench [megabytes each way]
#include <afxsock.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/loopback_peer.h"

using namespace kv_bench;

namespace {

using Bytes = std::vector<BYTE>;
const int kChunk = 64 * 1024;

Bytes Data(size_t size, unsigned seed) {
    Bytes data(size);
    std::mt19937 random(seed);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    return data;
}

// ---- The plain socket copy ------------------------------------------------------------------

double RawExchange(SOCKET s, const Bytes& out, size_t in) {
    const Stopwatch watch;
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < out.size()) {
            const int n = ::send(s, reinterpret_cast<const char*>(out.data() + sent),
                                 static_cast<int>(std::min<size_t>(kChunk, out.size() - sent)), 0);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
    });
    std::vector<char> buffer(kChunk);
    size_t received = 0;
    while (received < in) {
        const int n = ::recv(s, buffer.data(), kChunk, 0);
        if (n <= 0) break;
        received += static_cast<size_t>(n);
    }
    writer.join();
    return watch.Seconds();
}

// ---- The communications object ----------------------------------------------------------------

double CommExchange(Cnt& cnt, const Bytes& out, size_t in) {
    Comm comm;
    comm.Attach(&cnt);
    std::atomic<bool> writerDone{false}, readerDone{false};
    const Stopwatch watch;
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < out.size()) {
            const int n = comm.Send(out.data() + sent, static_cast<int>(std::min<size_t>(kChunk, out.size() - sent)), 30000);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        writerDone = true;
    });
    std::thread reader([&] {
        Bytes buffer(kChunk);
        size_t received = 0;
        while (received < in) {
            const int n = comm.Receive(buffer.data(), kChunk, 30000, 20);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
        readerDone = true;
    });
    // This thread gets the socket's events.
    Pump([&] { return writerDone && readerDone; });
    writer.join();
    reader.join();
    const double seconds = watch.Seconds();
    comm.Detach();
    return seconds;
}

int RunPeer(UINT rawPort, UINT commPort, size_t size) {
    const Bytes out = Data(size, 2);
    SOCKET s = ConnectToLoopback(rawPort);
    if (s == INVALID_SOCKET) return 1;
    RawExchange(s, out, size);
    ::closesocket(s);

    Waiting_Cnt cnt;
    if (!DialLoopback(cnt, commPort)) return 2;
    CommExchange(cnt, out, size);
    cnt.HangUp();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    if (argc == 5 && std::string(argv[1]) == "--peer")
        return RunPeer(std::atoi(argv[2]), std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10));
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const size_t size = megabytes << 20;
    const Bytes out = Data(size, 1);
    size_t ffs = 0;
    for (BYTE b : out) ffs += b == 0xFF;

    UINT rawPort = 0;
    SOCKET listener = ListenOnLoopback(rawPort);
    Waiting_Cnt cnt;
    const UINT commPort = FreeLoopbackPort();
    if (!ListenLoopback(cnt, commPort)) return 1;

    Peer_Copy peer({std::to_string(rawPort), std::to_string(commPort), std::to_string(size)});
    if (!peer.Started()) return 1;
    SOCKET raw = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    const double rawSeconds = RawExchange(raw, out, size);
    ::closesocket(raw);

    Pump([&] { return cnt.status >= 0; });
    double commSeconds = 0;
    try {
        commSeconds = CommExchange(cnt, out, size);
    } catch (CException* e) {
        std::printf("the exchange failed: %s\n", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
        return 1;
    }
    peer.Wait();

    std::printf("%zu MB each way, %zu bytes 0xFF in ours\n", megabytes, ffs);
    const Baseline baseline("plain socket copy", rawSeconds, 2.0 * static_cast<double>(size) / (1 << 20), "MB");
    baseline.PrintBeside("Comm over telnet NVT", commSeconds);
    return 0;
}
