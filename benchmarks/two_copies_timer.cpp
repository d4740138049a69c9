// The stopwatch of two_copies_bench.py inside the copies' Wine prefixes: it times what a
// script outside Wine cannot time to the millisecond (a Wine process takes long to start), and
// runs the plain socket copy and the LZW engine that are the delivery's baselines. Each mode
// prints its figures as "name seconds" lines; exit code 0 when the work was done.
//
//   two_copies_timer deliver WINDOW COMMAND FOLDER NAME SIZE LIMIT
//       posts WM_COMMAND COMMAND to the window of class WINDOW (an entry's frame, "Deliver
//       Now") and watches FOLDER until the file NAME holds SIZE bytes: "first-byte S", "whole S",
//       and "posted-at S", the wall clock's seconds since 1970 when it posted (the clock a
//       script outside Wine reads too)
//   two_copies_timer receive PORT FILE SIZE
//       listens on the loopback port, prints "ready", writes what one connection brings into FILE
//   two_copies_timer send PORT FILE SIZE FOLDER NAME LIMIT
//       connects to the port and sends FILE, watching FOLDER as deliver does
//   two_copies_timer lzw FILE RUNS
//       the LZW engine alone compressing the file in memory, in pieces of 64 KB as the sending
//       side reads it, the fewest seconds of RUNS: "lzw S COMPRESSED-BYTES"; then decompressing
//       what it made, in pieces of 64 KB as the receiving side gets it: "unlzw S"
// LIMIT is in seconds.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "classes/transport/datapath/utl_lzw.h"
#include "support/bench_clock.h"
#include "support/file_arrival.h"
#include "support/loopback_peer.h"
#include "support/plain_file_copy.h"

using namespace kv_bench;

namespace {

void PrintArrival(const Arrival& arrival) {
    std::printf("first-byte %.6f\nwhole %.6f\n", arrival.firstByte, arrival.whole);
    std::fflush(stdout);
}

unsigned long long Number(const char* text) { return std::strtoull(text, nullptr, 10); }

int Deliver(char** argv) {
    const HWND window = ::FindWindowA(argv[2], nullptr);
    if (!window) {
        std::printf("no window %s\n", argv[2]);
        return 1;
    }
    Arrival arrival;
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    const Stopwatch watch;
    if (!::PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(Number(argv[3])), 0)) return 1;
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    std::printf("posted-at %.6f\n", static_cast<double>(ticks - 116444736000000000ULL) / 1e7);
    const bool arrived = WatchArrival(watch, argv[4], argv[5], Number(argv[6]), static_cast<double>(Number(argv[7])), arrival);
    PrintArrival(arrival);
    return arrived ? 0 : 1;
}

int Receive(char** argv) {
    const SOCKET listener = ListenOnLoopbackPort(static_cast<unsigned>(Number(argv[2])));
    if (listener == INVALID_SOCKET) {
        std::printf("cannot listen on %s\n", argv[2]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const unsigned long long size = Number(argv[4]);
    const unsigned long long written = ReceiveIntoFile(listener, argv[3], size);
    ::closesocket(listener);
    return written == size ? 0 : 1;
}

int Send(char** argv) {
    Arrival arrival;
    const bool arrived = SendFileWatched(static_cast<unsigned>(Number(argv[2])), argv[3], Number(argv[4]), argv[5],
                                         argv[6], static_cast<double>(Number(argv[7])), arrival);
    PrintArrival(arrival);
    return arrived ? 0 : 1;
}

void CountOutput(void* context, const void*, unsigned count) { *static_cast<size_t*>(context) += count; }

void KeepOutput(void* context, const void* bytes, unsigned count) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), count);
}

using Lzw_Output = void (*)(void*, const void*, unsigned);

// The bytes through a fresh engine in pieces of 64 KB, as a side of a delivery takes them.
void RunEngine(bool compress, const std::string& bytes, Lzw_Output output, void* context) {
    const size_t piece = 64 * 1024;
    Utl_Lzw lzw;
    if (compress)
        lzw.CompressInit(nullptr, output, context, 1);
    else
        lzw.DecompressInit(nullptr, output, context, 1);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const unsigned length = static_cast<unsigned>(std::min(piece, bytes.size() - at));
        if (compress)
            lzw.CompressWrite(bytes.data() + at, length);
        else
            lzw.DecompressWrite(bytes.data() + at, length);
    }
    if (compress)
        lzw.CompressFlush();
    else
        lzw.DecompressFlush();
}

int Lzw(char** argv) {
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::printf("cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int runs = std::max(1, std::atoi(argv[3]));
    // Output is counted, not kept, while the engine is timed.
    size_t compressed = 0;
    const double seconds = FewestSecondsOf(runs, [&] {
        compressed = 0;
        RunEngine(true, data, &CountOutput, &compressed);
    });
    std::printf("lzw %.6f %zu\n", seconds, compressed);
    // The receiving side's work on the same bytes.
    std::string packed;
    packed.reserve(compressed);
    RunEngine(true, data, &KeepOutput, &packed);
    size_t unpacked = 0;
    const double unpackSeconds = FewestSecondsOf(runs, [&] {
        unpacked = 0;
        RunEngine(false, packed, &CountOutput, &unpacked);
    });
    if (unpacked != data.size()) {
        std::printf("decompressed %zu bytes of %zu\n", unpacked, data.size());
        return 1;
    }
    std::printf("unlzw %.6f\n", unpackSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    WSADATA winsock;
    ::WSAStartup(MAKEWORD(2, 2), &winsock);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "deliver" && argc == 8) return Deliver(argv);
    if (mode == "receive" && argc == 5) return Receive(argv);
    if (mode == "send" && argc == 8) return Send(argv);
    if (mode == "lzw" && argc == 4) return Lzw(argv);
    std::fprintf(stderr, "usage: two_copies_timer deliver|receive|send|lzw ... (see the program's source)\n");
    return 2;
}
