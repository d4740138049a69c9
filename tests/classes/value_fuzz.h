// The check that every text-form reader meets under mutation fuzzing: a read that fails
// leaves the value as it was; a read that succeeds gives a value whose written form reads back
// to the same value.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/mutation_fuzz.h"
#include "value_streams.h"

namespace kv_test {

// One reader under fuzzing: its name and its corpus, and the check for a mutant.
struct Fuzzed_Reader {
    std::string name;
    std::vector<std::string> corpus;
    std::function<::testing::AssertionResult(const std::string&)> check;
};

// Equal when both write the same text under the flags.
template <class T>
bool WrittenAlike(Stm_Flags flags, const T& a, const T& b) {
    return WrittenWith(flags, a) == WrittenWith(flags, b);
}

// A reader of T under the flags, its corpus the samples as written under those flags.
// original is the value every mutant is read into; same compares two values.
template <class T>
Fuzzed_Reader ReaderOf(std::string name, Stm_Flags flags, const std::vector<T>& samples, T original,
                       std::function<bool(const T&, const T&)> same = nullptr) {
    if (!same) same = [flags](const T& a, const T& b) { return WrittenAlike(flags, a, b); };
    Fuzzed_Reader reader;
    reader.name = std::move(name);
    for (const T& sample : samples) reader.corpus.push_back(WrittenWith(flags, sample));
    reader.check = [flags, original, same](const std::string& mutant) -> ::testing::AssertionResult {
        T value = original;
        if (!ReadWith(flags, mutant, value)) {
            if (same(original, value)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a failed read changed the value to \""
                                                 << EscapedBytes(WrittenWith(flags, value)) << "\"";
        }
        const std::string written = WrittenWith(flags, value);
        T again = original;
        if (ReadWith(flags, written, again) && same(value, again)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the value read, written as \"" << EscapedBytes(written)
                                             << "\", does not read back the same";
    };
    return reader;
}

// Runs every reader's fuzzing; fails with the report of each reader whose mutants did not
// all survive, by name.
[[nodiscard]] inline ::testing::AssertionResult EachReaderSurvivesMutations(
    const std::vector<Fuzzed_Reader>& readers, const Fuzz_Options& options = Fuzz_Options()) {
    std::string failures;
    for (const Fuzzed_Reader& reader : readers) {
        const ::testing::AssertionResult survived = SurvivesMutations(reader.corpus, reader.check, options);
        if (!survived) failures += reader.name + ": " + survived.message() + "\n";
    }
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}

}  // namespace kv_test
