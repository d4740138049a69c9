// A benchmark's figure beside its baseline, measured in the same run, because these machines
// are too noisy for a figure alone to mean anything. Both are printed as rates of the same
// unit of work (MB, records, ...) and ours as a share of the baseline's rate: 0.5 is half as
// fast as the baseline.
//
//   memory copy                           9876.5 MB/s  (baseline)
//   step, one byte a call                  123.4 MB/s  0.0125 of memory copy
#pragma once

#include <cstddef>
#include <string>

namespace kv_bench {

class Baseline {
public:
    // The baseline did amount units in seconds; printed at once.
    Baseline(const char* name, double seconds, double amount, const char* unit);
    // Ours did amount units (the baseline's amount when not given) in seconds.
    void PrintBeside(const char* name, double seconds) const;
    void PrintBeside(const char* name, double seconds, double amount) const;
    // Units per second.
    double Rate() const { return m_rate; }

private:
    std::string m_name;
    std::string m_unit;
    double m_amount;
    double m_rate;
};

// A time to an event (the first byte of a delivery) beside the time to the same event of the
// baseline in the same run, as a multiple of it: 2.0 takes twice as long as the baseline.
//
//   plain socket, connect to first byte        0.9 ms  (baseline)
//   sync request to first byte               551.5 ms  612.8 times plain socket, ...
class Time_Baseline {
public:
    // The baseline's event came after seconds; printed at once.
    Time_Baseline(const char* name, double seconds);
    void PrintBeside(const char* name, double seconds) const;

private:
    std::string m_name;
    double m_seconds;
};

// The common baseline of work done in memory: the fewest seconds of three copies of size
// bytes from one buffer to another (buffers touched first, so no page is counted as new).
double MemoryCopySeconds(std::size_t size);

}  // namespace kv_bench
