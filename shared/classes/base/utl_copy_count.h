// Utl_Copy_Count: the bytes the sending side of a transfer copies in user space, at each
// place where file data is copied on its way to the connection. The benchmarks and tests of
// the data path turn it on around the work they measure and read how many times each byte
// was copied; the program never turns it on, and a copy then costs one relaxed load more.
//
// The counts are of this process: the sending side's copies when the receiver runs in
// another process. Whatever sends while the count is on is counted (control packets and
// request framing included), so a figure per byte of file data is a little above a whole
// number of copies.
#pragma once

#include <atomic>
#include <cstddef>

namespace Utl_Copy_Count {

// The places, in the order the data passes them.
enum Place {
    // The file's read-ahead block copied into the reader's buffer (the compressor's input or,
    // uncompressed, a request's data block).
    FileBlock,
    // The compressor's output written into a request's data block.
    Compressed,
    // A channel's write copied into its queued link packets.
    ChannelPacket,
    // A link packet (header and payload) copied into the send block, which is then encrypted
    // where it lies and sent from there (the telnet device gathers its wire form, 0xFF doubled,
    // from it without copying).
    SendBlock,
    PlaceCount
};

namespace Detail {
inline std::atomic<bool> g_on{false};
inline std::atomic<unsigned long long> g_bytes[PlaceCount];
}  // namespace Detail

// Zeroes the counts and counts from now on.
inline void Start() {
    for (auto& bytes : Detail::g_bytes) bytes.store(0, std::memory_order_relaxed);
    Detail::g_on.store(true, std::memory_order_release);
}

// Counts no more; the counts stay to be read.
inline void Stop() { Detail::g_on.store(false, std::memory_order_release); }

// At a place that copies: count bytes there while counting is on.
inline void Add(Place place, std::size_t bytes) {
    if (Detail::g_on.load(std::memory_order_relaxed))
        Detail::g_bytes[place].fetch_add(bytes, std::memory_order_relaxed);
}

inline unsigned long long Bytes(Place place) { return Detail::g_bytes[place].load(std::memory_order_relaxed); }

inline unsigned long long Total() {
    unsigned long long total = 0;
    for (int place = 0; place < PlaceCount; ++place) total += Bytes(static_cast<Place>(place));
    return total;
}

inline const char* Name(Place place) {
    static const char* const names[PlaceCount] = {"file block", "compressed", "channel packet", "send block"};
    return place >= 0 && place < PlaceCount ? names[place] : "?";
}

}  // namespace Utl_Copy_Count
