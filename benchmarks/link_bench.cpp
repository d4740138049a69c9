// Throughput of one link channel between two processes on loopback: the telnet socket device,
// RC4 on both connection streams and the link, beside a plain socket copy of the same bytes in
// the same run. This program sends 256 MB (random bytes) each way: first over a plain socket,
// then on one channel of a link; the other side (a copy of this program) reads it all and
// says "done". Prints both rates and their ratio; nothing is asserted.
//
//   link_bench [megabytes]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/link_bench_sides.h"
#include "support/loopback_peer.h"

using namespace kv_bench;

namespace {

// ---- The link ---------------------------------------------------------------------------

double LinkSend(Link_End& end, size_t size) {
    double seconds = 0;
    WhilePumping([&] {
        LinkChannel* channel = end.Open("Bench");
        const std::vector<char> block = RandomBlock();
        const Stopwatch watch;
        for (size_t sent = 0; sent < size;) {
            const int n = channel->Write(block.data(), static_cast<int>(std::min<size_t>(kPiece, size - sent)), 30000);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        char done[4];
        channel->Read(done, 4, 60000, 0);
        seconds = watch.Seconds();
        channel->Release();
    });
    return seconds;
}

void LinkReceive(Link_End& end, size_t size) {
    WhilePumping([&] {
        LinkChannel* channel = end.Open("Bench");
        std::vector<char> buffer(kPiece);
        for (size_t received = 0; received < size;) {
            const int n = channel->Read(buffer.data(), kPiece, 30000, 10);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
        channel->Write("done", 4, 10000);
        // Until the other end has it and stops.
        while (end.link.IsUsable()) ::Sleep(10);
        channel->Release();
    });
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    if (IsLinkPeer(argc, argv)) return RunLinkPeer(argv, LinkReceive);
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const size_t size = megabytes << 20;

    double rawSeconds = 0, linkSeconds = 0;
    if (!RunLinkSide(size, rawSeconds, [&](Link_End& end) { linkSeconds = LinkSend(end, size); })) return 1;

    std::printf("%zu MB on one channel\n", megabytes);
    const Baseline baseline("plain socket copy", rawSeconds, static_cast<double>(size) / (1 << 20), "MB");
    baseline.PrintBeside("link over telnet NVT + RC4", linkSeconds);
    return 0;
}
