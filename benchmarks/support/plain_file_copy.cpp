/*
 * Moves a file over one raw socket connection while timing its appearance in the receiving folder.
 * The sender runs the watch on a second thread against a stopwatch started before connecting, and
 * takes the receiver's closing of the socket as the end of the copy. Success needs both a complete
 * send and a seen arrival.
 */
#include "support/plain_file_copy.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "kv_scoped_handle.h"
#include "support/loopback_peer.h"

namespace kv_bench {

namespace {

const int kCopyPiece = 64 * 1024;

bool WriteAll(HANDLE file, const char* data, DWORD count) {
    DWORD wrote = 0;
    return ::WriteFile(file, data, count, &wrote, nullptr) && wrote == count;
}

// send may accept only part of the data: if it takes 40000 of 65536 bytes, the next pass offers
// the other 25536.
bool SendAll(SOCKET s, const char* data, int count) {
    while (count > 0) {
        const int n = ::send(s, data, count, 0);
        if (n <= 0) return false;
        data += n;
        count -= n;
    }
    return true;
}

}  // namespace

unsigned long long ReceiveIntoFile(SOCKET listener, const std::string& path, unsigned long long size) {
    const SOCKET s = ::accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return 0;
    const KvScopedHandle file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    unsigned long long written = 0;
    std::vector<char> piece(kCopyPiece);
    // If the file could not be created the loop is skipped, the connection is closed and 0 is
    // returned.
    while (file && written < size) {
        const int n = ::recv(s, piece.data(), kCopyPiece, 0);
        if (n <= 0 || !WriteAll(file.Get(), piece.data(), static_cast<DWORD>(n))) break;
        written += static_cast<unsigned long long>(n);
    }
    ::closesocket(s);
    return written;
}

bool SendFileWatched(unsigned port, const std::string& path, unsigned long long size, const std::string& folder,
                     const std::string& name, double limitSeconds, Arrival& arrival) {
    const KvScopedHandle file(
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        std::printf("cannot read %s\n", path.c_str());
        return false;
    }
    const Stopwatch watch;
    std::atomic<bool> seen{false}, failed{false};
    std::thread watcher([&] { seen = WatchArrival(watch, folder, name, size, limitSeconds, arrival, &failed); });
    const SOCKET s = ConnectToLoopback(port);
    // From here a failure only clears this flag instead of returning, because destroying the
    // watcher thread before its join would terminate the program.
    bool sent = s != INVALID_SOCKET;
    if (!sent) std::printf("cannot connect to %u\n", port);
    std::vector<char> piece(kCopyPiece);
    for (unsigned long long at = 0; sent && at < size;) {
        // The last piece is cut to what is left: 100000 bytes go as 65536 and 34464. A file
        // shorter than size fails the read == want test.
        const DWORD want = static_cast<DWORD>(std::min<unsigned long long>(kCopyPiece, size - at));
        DWORD read = 0;
        sent = ::ReadFile(file.Get(), piece.data(), want, &read, nullptr) && read == want &&
               SendAll(s, piece.data(), static_cast<int>(read));
        at += read;
    }
    // The receiver ends the connection once it has written everything.
    if (sent) {
        char rest;
        while (::recv(s, &rest, 1, 0) > 0) {
        }
    }
    if (s != INVALID_SOCKET) ::closesocket(s);
    // Stored before the join, while the watch can still see it; arrival and seen are settled only
    // after the join.
    failed = !sent;
    watcher.join();
    if (sent && !seen) std::printf("the copy did not arrive whole within %.0f s\n", limitSeconds);
    return sent && seen;
}

}  // namespace kv_bench
