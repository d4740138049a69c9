// Scan throughput of the wild-card search: 10,000 random patterns (8 to 32 bytes, a tenth of
// them rule nodes with a gap rule) over random bytes, stepped one byte at a time through the
// virtual Step and in blocks through StepBlock, beside a plain memory copy of the same bytes
// in the same run. Prints MB/s and the ratio to the copy; also the time to build the search
// and to load its stored form. Nothing is asserted.
//
//   pattern_search_bench [megabytes] [patterns]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classes/transport/datapath/utl_wildcard_search.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"

using namespace kv_bench;

namespace {

Gfc_Buffer RandomBytes(std::mt19937& random, int length) {
    Gfc_Buffer bytes;
    for (int i = 0; i < length; ++i) bytes += static_cast<unsigned char>(random());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 256;
    const int patterns = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    std::mt19937 random(1);

    Stopwatch watch;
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
                static_cast<unsigned long>(search.GetWindowLength()), watch.Seconds());

    std::ostringstream stored;
    stored << search;
    watch.Restart();
    Utl_WildCard_Search loaded;
    std::istringstream is(stored.str());
    is >> loaded;
    std::printf("stored form %lu bytes, loaded in %.2f s%s\n", static_cast<unsigned long>(stored.str().size()),
                watch.Seconds(), is.fail() ? " (FAILED)" : "");

    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t word = static_cast<std::uint32_t>(random());
        std::memcpy(&data[i], &word, 4);
    }
    const Baseline copy("memory copy", MemoryCopySeconds(size), megabytes, "MB");

    unsigned long hits = 0;
    loaded.Reset();
    copy.PrintBeside("step, one byte a call", SecondsOf([&] {
                         for (std::size_t i = 0; i < size; ++i)
                             if (loaded.Step(data[i])) ++hits;
                     }));

    unsigned long blockHits = 0;
    loaded.Reset();
    const int block = 64 * 1024;
    copy.PrintBeside("blocks of 64 KB", SecondsOf([&] {
                         for (std::size_t at = 0; at < size; at += block) {
                             int done = 0;
                             while (done < block) {
                                 int stepped = 0;
                                 if (loaded.StepBlock(&data[at + done], block - done, stepped)) ++blockHits;
                                 done += stepped;
                             }
                         }
                     }));
    std::printf("matches: %lu by steps, %lu by blocks\n", hits, blockHits);
    return 0;
}
