// The one clock of the benchmarks: the system's performance counter, read as seconds. Every
// benchmark times its work and its baseline with it, so that both figures of a ratio come
// from the same clock.
#pragma once

#include <functional>

namespace kv_bench {

class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart();
    // Seconds since the stopwatch was made or last restarted.
    double Seconds() const;

private:
    long long m_start = 0;  // performance-counter ticks
};

// The seconds one run of the work takes.
double SecondsOf(const std::function<void()>& work);
// The fewest seconds of several runs of the work (at least one): the run the machine
// disturbed least.
double FewestSecondsOf(int runs, const std::function<void()>& work);

}  // namespace kv_bench
