/*
 * Turns measured seconds into printed lines. Constructing a baseline prints its line and keeps the
 * divisor for later ones, a rate for amounts of work or a time for events; PrintBeside only reads
 * it.
 */
#include "support/bench_baseline.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "support/bench_clock.h"

namespace kv_bench {

namespace {

// A time too short to measure counts as one microsecond, so that no rate is infinite.
double RateOf(double amount, double seconds) { return amount / (seconds > 1e-6 ? seconds : 1e-6); }

}  // namespace

Baseline::Baseline(const char* name, double seconds, double amount, const char* unit)
    : m_name(name), m_unit(unit), m_amount(amount), m_rate(RateOf(amount, seconds)) {
    std::printf("%-36s %12.1f %s/s  (baseline)\n", name, m_rate, unit);
    // Redirected output is buffered, so without the flush this line could stay unseen while the
    // next measurement runs.
    std::fflush(stdout);
}

void Baseline::PrintBeside(const char* name, double seconds) const { PrintBeside(name, seconds, m_amount); }

void Baseline::PrintBeside(const char* name, double seconds, double amount) const {
    // Against a baseline of 256 MB in 0.1 s (2560 MB/s), 256 MB in 2 s gives 128 MB/s and a share
    // of 0.0500.
    const double rate = RateOf(amount, seconds);
    std::printf("%-36s %12.1f %s/s  %.4f of %s\n", name, rate, m_unit.c_str(), rate / m_rate, m_name.c_str());
    std::fflush(stdout);
}

// Only the kept divisor is raised to a microsecond; the printed time stays as measured.
Time_Baseline::Time_Baseline(const char* name, double seconds) : m_name(name), m_seconds(seconds > 1e-6 ? seconds : 1e-6) {
    std::printf("%-36s %12.1f ms    (baseline)\n", name, seconds * 1000);
    std::fflush(stdout);
}

void Time_Baseline::PrintBeside(const char* name, double seconds) const {
    std::printf("%-36s %12.1f ms    %.1f times %s\n", name, seconds * 1000, seconds / m_seconds, m_name.c_str());
    std::fflush(stdout);
}

double MemoryCopySeconds(std::size_t size) {
    std::vector<unsigned char> from(size, 0x5A), to(size, 0);
    const double seconds = FewestSecondsOf(3, [&] { std::memcpy(to.data(), from.data(), size); });
    // Read the copy, so the compiler keeps it.
    if (size > 0 && to[size / 2] != from[size / 2]) std::printf("memory copy went wrong\n");
    return seconds;
}

}  // namespace kv_bench
