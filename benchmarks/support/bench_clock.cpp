/*
 * Turns differences between performance-counter readings into seconds; the helpers time a callable
 * by running it between two readings.
 */
#include "support/bench_clock.h"

#include <windows.h>

#include <algorithm>

namespace kv_bench {

namespace {

long long Ticks() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double TicksPerSecond() {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

}  // namespace

void Stopwatch::Restart() { m_start = Ticks(); }

double Stopwatch::Seconds() const {
    // The counter's frequency is fixed while the system runs, so one query serves all stopwatches.
    static const double ticksPerSecond = TicksPerSecond();
    return static_cast<double>(Ticks() - m_start) / ticksPerSecond;
}

double SecondsOf(const std::function<void()>& work) {
    const Stopwatch watch;
    work();
    return watch.Seconds();
}

double FewestSecondsOf(int runs, const std::function<void()>& work) {
    // The first run seeds the minimum, so the work runs once even when runs is zero or negative.
    double fewest = SecondsOf(work);
    for (int run = 1; run < runs; ++run) fewest = std::min(fewest, SecondsOf(work));
    return fewest;
}

}  // namespace kv_bench
