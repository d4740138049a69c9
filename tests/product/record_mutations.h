// Seeded mutations of a record's stored text (shared by the program's record tests): each
// mutant is refused and leaves the record as it was, or is read and reads back the same.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "product_test_support.h"
#include "support/mutation_fuzz.h"

namespace kv_test {

template <class Record>
::testing::AssertionResult RefusedOrReadBackTheSame(Stm_Flags flags, const std::vector<std::string>& corpus,
                                                    int rounds = 600) {
    Fuzz_Options options;
    options.rounds = rounds;
    return SurvivesMutations(
        corpus,
        [flags](const std::string& mutant) -> ::testing::AssertionResult {
            Record record;
            const std::string before = WrittenWith(flags, record);
            const bool read = ReadWith(flags, mutant, record);
            const std::string after = WrittenWith(flags, record);
            if (!read) {
                if (after == before) return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "refused, but the record changed to " << after;
            }
            Record again;
            if (!ReadWith(flags, after, again)) return ::testing::AssertionFailure() << "does not read back";
            if (WrittenWith(flags, again) != after)
                return ::testing::AssertionFailure() << "reads back as " << WrittenWith(flags, again);
            return ::testing::AssertionSuccess();
        },
        options);
}

}  // namespace kv_test
