// Throughput of one link channel between two processes on loopback: the telnet socket device,
// RC4 on both connection streams and the link, beside a plain socket copy of the same bytes in
// the same run. This program sends 256 MB (random bytes) each way: first over a plain socket,
// then on one channel of a link; the other side (a copy of this program) reads it all and
// says "done". Prints both rates and their ratio; nothing is asserted.
//
//   link_bench [megabytes]
#include <cstdlib>

#include "bench_link.h"

using namespace kv_bench;

namespace {

double LinkSend(Link_End& end, size_t size) {
    double seconds = 0;
    WhilePumping([&] {
        LinkChannel* channel = end.Open("Bench");
        const std::vector<char> block = RandomBlock();
        const DWORD start = ::GetTickCount();
        for (size_t sent = 0; sent < size;) {
            const int n = channel->Write(block.data(), static_cast<int>(std::min<size_t>(kPiece, size - sent)), 30000);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        char done[4];
        channel->Read(done, 4, 60000, 0);
        seconds = (::GetTickCount() - start) / 1000.0;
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
    if (argc == 5 && std::string(argv[1]) == "--peer") {
        const size_t size = std::strtoul(argv[4], nullptr, 10);
        return CallBack(std::atoi(argv[2]), std::atoi(argv[3]), size, [&](Link_End& end) { LinkReceive(end, size); });
    }
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const size_t size = megabytes << 20;

    double linkSeconds = 0;
    const double rawSeconds =
        AnswerAndRun(std::to_string(size), size, [&](Link_End& end) { linkSeconds = LinkSend(end, size); });
    if (rawSeconds < 0) return 1;

    const double mb = static_cast<double>(size) / (1 << 20);
    const double rawRate = mb / (rawSeconds > 0 ? rawSeconds : 0.001);
    const double linkRate = mb / (linkSeconds > 0 ? linkSeconds : 0.001);
    std::printf("%zu MB on one channel\n", megabytes);
    std::printf("plain socket:               %8.1f MB/s\n", rawRate);
    std::printf("link over telnet NVT + RC4: %8.1f MB/s\n", linkRate);
    std::printf("ratio: %.2f of the plain copy\n", linkRate / rawRate);
    return 0;
}
