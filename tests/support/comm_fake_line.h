// An in-process serial line for tests and benchmarks of the packet layer: two byte devices
// joined back to back, each direction damaged by a seeded random generator the way a noisy
// modem line damages bytes. Each write of a device is one unit of damage (the packet layer
// writes one frame per write): with the given probability a write loses a random run of its
// bytes (or all of them), has one byte changed, has a random run repeated, gets a
// flow-control byte (0x11, 0x13, 0x91, 0x93) put in, or is held back for a few milliseconds
// (bytes never overtake each other). Reads can hand out random parts of what arrived.
//
// The line must outlive the devices made from it (declare it before the Comm objects).
// Threads: one writer and one reader per direction, on any threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "classes/transport/device/comm_base.h"

namespace kv_test {

struct Line_Damage {
    double loss = 0;         // per write
    double corruption = 0;   // per write
    double duplication = 0;  // per write
    double flowControl = 0;  // per write
    double delay = 0;        // per write
    DWORD longestDelayMs = 3;
    bool splitReads = false;
};

// What one direction saw.
struct Line_Counts {
    long long bytesWritten = 0;  // as the sending device wrote them, before any damage
    long long writes = 0;
    long long damagedWrites = 0;
};

class Fake_Line {
public:
    Fake_Line(const Line_Damage& damage, std::uint32_t seed);
    ~Fake_Line();
    Fake_Line(const Fake_Line&) = delete;
    Fake_Line& operator=(const Fake_Line&) = delete;

    // The device at one end (0 or 1), to be owned by a Comm: it writes towards the other end
    // and reads what the other end wrote.
    Comm_Base* NewEnd(int end);

    // Every write from this end from now on is lost (a line that stopped answering), or not.
    void SetDead(int fromEnd, bool dead);
    // Keeps a copy of every byte written from this end, before damage.
    void Record(int fromEnd);
    std::vector<BYTE> Recorded(int fromEnd) const;
    Line_Counts Counts(int fromEnd) const;
    // Reads at this end so far (also those that returned nothing).
    long long Reads(int atEnd) const;

    class Direction;

private:
    std::shared_ptr<Direction> m_directions[2];  // [0]: from end 0 to end 1
};

}  // namespace kv_test
