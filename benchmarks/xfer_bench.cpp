// Delivery of one large file between two processes on loopback: the sending side reads the
// file, compresses it and sends it as file-exchange requests on one link channel (telnet
// socket device, RC4 on both connection streams); the receiving side (a copy of this program)
// decompresses it and writes it into its receive folder. Beside it in the same run, a plain
// socket copy of as many bytes, and the LZW engine alone compressing the same file in memory
// (compression, the link and decompression overlap, so the engine bounds the delivery).
// Prints the rates and their ratios, and checks that what arrived is the file, byte for byte;
// nothing else is asserted.
//
//   xfer_bench [megabytes] [text|executable|random]
//
// The executable corpus is this program's own file, repeated.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "classes/transport/datapath/utl_lzw.h"
#include "classes/transport/transfer/request_registration.h"
#include "classes/win32/transport/link/thd_request_reader.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/link_bench_sides.h"
#include "kv_scoped_handle.h"
#include "support/loopback_peer.h"
#include "xfr_test_sides.h"

using namespace kv_bench;
using namespace kv_test;

namespace {

enum class Corpus { kText, kExecutable, kRandom };

// This program's own file, the executable corpus's pattern.
std::vector<char> OwnExecutable() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::vector<char> bytes;
    if (length == 0 || length >= MAX_PATH) return bytes;
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return bytes;
    bytes.resize(::GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    return bytes;
}

// Text-like bytes (words from a small list, which compress), this program's file repeated,
// or random bytes, in 64 KB pieces.
bool WriteCorpus(const CString& path, size_t size, Corpus corpus) {
    const bool text = corpus == Corpus::kText;
    const std::vector<char> executable = corpus == Corpus::kExecutable ? OwnExecutable() : std::vector<char>();
    if (corpus == Corpus::kExecutable && executable.empty()) return false;
    size_t executableAt = 0;
    static const char* const words[] = {"file ", "delivery ", "entry ", "the ", "of ", "link ", "\r\n", "channel ",
                                        "receive ", "folder ", "status ", "2001-03-05 ", "compressed ", "a "};
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::mt19937 random(19);
    std::vector<char> piece(kPiece);
    bool written = true;
    for (size_t done = 0; done < size && written;) {
        size_t at = 0;
        while (at < piece.size()) {
            if (!executable.empty()) {
                const size_t length = std::min(executable.size() - executableAt, piece.size() - at);
                std::memcpy(&piece[at], &executable[executableAt], length);
                at += length;
                executableAt = (executableAt + length) % executable.size();
            } else if (text) {
                const char* word = words[random() % (sizeof words / sizeof words[0])];
                const size_t length = std::min(std::strlen(word), piece.size() - at);
                std::memcpy(&piece[at], word, length);
                at += length;
            } else {
                piece[at++] = static_cast<char>(random());
            }
        }
        const DWORD count = static_cast<DWORD>(std::min<size_t>(piece.size(), size - done));
        DWORD wrote = 0;
        written = ::WriteFile(file.Get(), piece.data(), count, &wrote, nullptr) && wrote == count;
        done += count;
    }
    return written;
}

bool SameBytes(const CString& a, const CString& b) {
    const KvScopedHandle files[2] = {
        KvScopedHandle(
            ::CreateFileA(a, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
        KvScopedHandle(
            ::CreateFileA(b, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))};
    bool same = files[0] && files[1];
    std::vector<char> pieces[2] = {std::vector<char>(kPiece), std::vector<char>(kPiece)};
    while (same) {
        DWORD read[2] = {0, 0};
        for (int i = 0; i < 2; ++i) ::ReadFile(files[i].Get(), pieces[i].data(), kPiece, &read[i], nullptr);
        same = read[0] == read[1] && std::memcmp(pieces[0].data(), pieces[1].data(), read[0]) == 0;
        if (read[0] == 0) break;
    }
    return same;
}

// The LZW engine alone compressing the file in memory, in pieces of 64 KB as the sender
// reads it; the output is counted, not kept. The fewest seconds of two runs.
void Count(void* context, const void*, unsigned count) { *static_cast<size_t*>(context) += count; }

double LzwSeconds(const CString& path, size_t size) {
    std::vector<char> data(size);
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD read = 0;
    if (!file || !::ReadFile(file.Get(), data.data(), static_cast<DWORD>(size), &read, nullptr) || read != size)
        return 0;
    return FewestSecondsOf(2, [&] {
        size_t compressed = 0;
        Utl_Lzw lzw;
        lzw.CompressInit(nullptr, &Count, &compressed, 1);
        for (size_t at = 0; at < data.size(); at += kPiece)
            lzw.CompressWrite(data.data() + at, static_cast<unsigned>(std::min<size_t>(kPiece, data.size() - at)));
        lzw.CompressFlush();
    });
}

void RemoveFolder(const CString& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(folder + "\\*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(folder + "\\" + name);
            else
                ::DeleteFileA(folder + "\\" + name);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder);
}

// The outcome of the transfer, and in seconds the time it took, by the benchmarks' clock.
Test_Transfer_Outcome Send(Link_End& end, const Test_Transfer& transfer, double& seconds) {
    Test_Transfer_Outcome outcome;
    WhilePumping([&] {
        Test_Sending_End sending;
        LinkChannel* channel = end.Open(kFileChannel);
        sending.Open(channel);
        channel->Release();
        Thd_Request_Reader reader(sending);
        if (!reader.CreateThreadUnderCaller()) return;
        const Stopwatch watch;
        outcome = sending.Run(transfer);
        seconds = watch.Seconds();
        reader.StopAndWait(10000);
        sending.Close();
    });
    return outcome;
}

void Receive(Link_End& end) {
    WhilePumping([&] {
        Test_Receiving_End receiving;
        LinkChannel* channel = end.Open(kFileChannel);
        receiving.Open(channel);
        channel->Release();
        Thd_Request_Reader reader(receiving);
        if (!reader.CreateThreadUnderCaller()) return;
        // Until the sending side is done and hangs up.
        while (end.link.IsUsable()) ::Sleep(10);
        reader.StopAndWait(10000);
        receiving.ConnectionLost();
        receiving.Close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    // Both sides read file-exchange requests.
    Request_RegisterClassLibraryRequests();
    if (IsLinkPeer(argc, argv)) return RunLinkPeer(argv, [](Link_End& end, size_t) { Receive(end); });
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const std::string kind = argc > 2 ? argv[2] : "text";
    const Corpus corpus = kind == "random" ? Corpus::kRandom : kind == "executable" ? Corpus::kExecutable : Corpus::kText;
    const size_t size = megabytes << 20;

    char temporary[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temporary);
    const CString root = CString(temporary) + "kvxfer_bench" + std::to_string(::GetCurrentProcessId()).c_str();
    ::CreateDirectoryA(root, nullptr);
    ::CreateDirectoryA(root + "\\out", nullptr);
    const CString sent = root + "\\out\\corpus.bin", received = root + "\\in\\corpus.bin";
    if (!WriteCorpus(sent, size, corpus)) {
        std::printf("cannot write %s\n", static_cast<const char*>(sent));
        RemoveFolder(root);
        return 1;
    }
    Test_Transfer transfer;
    transfer.sending.m_compress = true;
    transfer.receiving.m_receiveFolder = root + "\\in";
    transfer.files.push_back({sent, "corpus.bin"});

    double rawSeconds = 0, deliverySeconds = 0;
    Test_Transfer_Outcome outcome;
    if (!RunLinkSide(size, rawSeconds, [&](Link_End& end) { outcome = Send(end, transfer, deliverySeconds); })) {
        RemoveFolder(root);
        return 1;
    }

    const bool arrived = outcome.files.size() == 1 && outcome.files[0].status == 3 && SameBytes(sent, received);
    const double lzwSeconds = arrived ? LzwSeconds(sent, size) : 0;
    RemoveFolder(root);
    if (!arrived) {
        std::printf("the file did not arrive whole (transfer state %d)\n", outcome.state);
        return 1;
    }
    const char* const names[] = {"text-like", "executable", "random"};
    std::printf("one %zu MB file of %s bytes, %.1f MB on the wire after compression\n", megabytes,
                names[static_cast<int>(corpus)], static_cast<double>(outcome.files[0].bytesSent.GetValue()) / (1 << 20));
    const double amount = static_cast<double>(size) / (1 << 20);
    const Baseline baseline("plain socket copy", rawSeconds, amount, "MB");
    baseline.PrintBeside("delivered (LZW, link, telnet, RC4)", deliverySeconds);
    const Baseline lzw("LZW engine alone, compressing", lzwSeconds, amount, "MB");
    lzw.PrintBeside("delivered (LZW, link, telnet, RC4)", deliverySeconds);
    return 0;
}
