// Scan throughput of the wild-card search: 10,000 random patterns (8 to 32 bytes, a tenth of
// them rule nodes with a gap rule) over random bytes, stepped one byte at a time through the
// virtual Step and in blocks through StepBlock, beside a plain memory copy of the same bytes
// in the same run. Prints MB/s and the ratio to the copy; also the time to build the search
// and to load its stored form. Nothing is asserted.
//
//   pattern_search_bench [megabytes] [patterns]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classes/transport/datapath/utl_wildcard_search.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Gfc_Buffer RandomBytes(std::mt19937& random, int length) {
    Gfc_Buffer bytes;
    for (int i = 0; i < length; ++i) bytes += static_cast<unsigned char>(random());
    return bytes;
}

void Report(const char* what, double megabytes, double seconds, double copyRate) {
    const double rate = megabytes / seconds;
    std::printf("%-28s %9.1f MB/s   %7.4f of memory copy\n", what, rate, rate / copyRate);
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 256;
    const int patterns = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    std::mt19937 random(1);

    Clock::time_point start = Clock::now();
    Utl_WildCard_Search search;
    for (int i = 0; i < patterns; ++i) {
        const Gfc_Buffer pattern = RandomBytes(random, 8 + static_cast<int>(random() % 25));
        if (i % 10 == 0) {
            Utl_WildCard_Search_Node node(pattern, pattern);
            node.AddRule(Utl_WildCard_Search_Rule(RandomBytes(random, 4), 0, 64));
            search.AddRuleNode(node);
        } else {
            search.AddPattern(pattern);
        }
    }
    search.Build();
    std::printf("built %d patterns, %lu states, window %lu, in %.2f s\n", patterns,
                static_cast<unsigned long>(search.GetLastState() + 1),
                static_cast<unsigned long>(search.GetWindowLength()), SecondsSince(start));

    std::ostringstream stored;
    stored << search;
    start = Clock::now();
    Utl_WildCard_Search loaded;
    std::istringstream is(stored.str());
    is >> loaded;
    std::printf("stored form %lu bytes, loaded in %.2f s%s\n", static_cast<unsigned long>(stored.str().size()),
                SecondsSince(start), is.fail() ? " (FAILED)" : "");

    std::vector<unsigned char> data(size), copy(size);
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t word = static_cast<std::uint32_t>(random());
        std::memcpy(&data[i], &word, 4);
    }

    start = Clock::now();
    std::memcpy(copy.data(), data.data(), size);
    const double copySeconds = SecondsSince(start);
    const double copyRate = megabytes / copySeconds;
    std::printf("%-28s %9.1f MB/s\n", "memory copy", copyRate);

    unsigned long hits = 0;
    loaded.Reset();
    start = Clock::now();
    for (std::size_t i = 0; i < size; ++i)
        if (loaded.Step(data[i])) ++hits;
    Report("step, one byte a call", megabytes, SecondsSince(start), copyRate);

    unsigned long blockHits = 0;
    loaded.Reset();
    start = Clock::now();
    const int block = 64 * 1024;
    for (std::size_t at = 0; at < size; at += block) {
        int done = 0;
        while (done < block) {
            int stepped = 0;
            if (loaded.StepBlock(&data[at + done], block - done, stepped)) ++blockHits;
            done += stepped;
        }
    }
    Report("blocks of 64 KB", megabytes, SecondsSince(start), copyRate);
    std::printf("matches: %lu by steps, %lu by blocks\n", hits, blockHits);
    return copy[size / 2] == data[size / 2] ? 0 : 1;
}
