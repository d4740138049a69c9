// When a delivery's bytes show up in the receiving folder, seen from outside the process that
// writes them, so that a delivery through the program and the plain socket copy beside it are
// timed by one observer in the same way: the folder is looked at every millisecond until a
// file of it holds a byte (the receiving side may write under a temporary name first), then
// until the file of the final name holds the whole size.
#pragma once

#include <atomic>
#include <string>

#include "support/bench_clock.h"

namespace kv_bench {

// Seconds on the watch's clock; negative while the event has not been seen.
struct Arrival {
    double firstByte = -1;
    double whole = -1;
};

// Whether a file of the folder (not of its subfolders) holds at least one byte.
bool AnyByteIn(const std::string& folder);
// Whether the file exists and holds exactly size bytes.
bool FileHolds(const std::string& path, unsigned long long size);

// Watches the folder until the file named name holds size bytes or limitSeconds have passed
// on the watch, or until giveUp is set; true when both events were seen. A whole file seen
// before any byte counts as both at once.
bool WatchArrival(const Stopwatch& watch, const std::string& folder, const std::string& name,
                  unsigned long long size, double limitSeconds, Arrival& arrival,
                  const std::atomic<bool>* giveUp = nullptr);

}  // namespace kv_bench
