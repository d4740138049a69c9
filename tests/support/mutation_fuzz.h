// Seeded mutation fuzzing for readers of text and bytes from a file, the registry or a peer.
//
// A fuzz test starts from a corpus: inputs the reader accepts, best made by the matching
// writer. Each round takes one corpus entry, applies one to four random mutations (flip a bit,
// put a byte that means something to the text forms in place of another, insert or delete a
// run of bytes, repeat a run, cut the end off, replace a decimal number by a boundary number
// such as -1, 2147483648 or a twenty-digit one, or splice in a piece of another entry) and
// hands the mutant to the test's check, which runs the reader on it and says whether what the
// reader did is acceptable: the usual check is "failed and left the value as it was, or
// succeeded with a value that writes and reads back the same". A crash, a hang or a huge
// allocation ends the test program, which shows as well.
//
// The random source is seeded and the number of rounds bounded, so every run tries the same
// mutants and a run takes a fixed, short time. The first check that fails stops the run; its
// message names the seed, the round and the mutant's bytes (escaped), so the case can be
// copied into a table test.
//
//     std::vector<std::string> corpus = {WrittenWith(kFramed, value), ...};
//     EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [](const std::string& mutant) {
//         Value read = original;
//         if (!ReadWith(kFramed, mutant, read)) return SameAs(original, read);
//         return ReadsBackTheSame(read);
//     }));
//
// Binary forms (little-endian counts and indexes, as in the search's stored form) set
// Fuzz_Options::binary: the number mutation then writes a 4-byte little-endian number over 4
// bytes of the input, a boundary value or a small one up to smallNumbersUpTo (an index that
// stays inside the form's tables, which is what finds a wrong link rather than a bad bound).
//
// The check returns ::testing::AssertionResult (or bool). An exception that escapes the
// check (one of ours, by pointer, or a standard one) counts as a failed check. A test whose
// rounds keep state (two ends of a link that go on talking) takes mutants from a Mutator
// itself: Mutator(seed).Mutate(corpus).
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kv_test {

struct Fuzz_Options {
    std::uint32_t seed = 20240513;
    int rounds = 2000;
    // Mutants are cut to this length, so that inserted runs cannot grow without bound.
    std::size_t maxLength = 4096;
    // Numbers are 4-byte little-endian integers instead of decimal text (see above).
    bool binary = false;
    std::uint32_t smallNumbersUpTo = 64;
};

// The bytes of a mutant as C string text: printable characters as they are, the rest as
// \xNN, so a failing case can be pasted into a test.
inline std::string EscapedBytes(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

// Makes mutants of the corpus entries, one random mutation at a time.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}
    // For binary forms: numbers go in as 4-byte little-endian integers, boundary values or
    // values up to smallNumbersUpTo.
    Mutator(std::uint32_t seed, std::uint32_t smallNumbersUpTo)
        : m_random(seed), m_binary(true), m_smallNumbersUpTo(smallNumbersUpTo) {}

    // A number below n (n > 0).
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(m_random() % n); }

    // A mutant of a corpus entry chosen at random, for a test that runs its own rounds (one
    // that keeps state from round to round, or joins mutants).
    std::string Mutate(const std::vector<std::string>& corpus, std::size_t maxLength = 4096) {
        if (corpus.empty()) return std::string();
        return Mutate(corpus[Below(corpus.size())], corpus, maxLength);
    }

    // Applies one to four mutations to the input.
    std::string Mutate(std::string input, const std::vector<std::string>& corpus, std::size_t maxLength) {
        const std::size_t count = 1 + Below(4);
        for (std::size_t i = 0; i < count; ++i) MutateOnce(input, corpus);
        if (input.size() > maxLength) input.resize(maxLength);
        return input;
    }

private:
    // Bytes the text forms give a meaning to, and bytes at the edges of a character.
    static const std::string& MeaningfulBytes() {
        static const char list[] = "()<> ,:/-+0123456789\n\r\t\"\\\x01\x7f\x80\xff\0";
        static const std::string bytes(list, sizeof list - 1);
        return bytes;
    }
    // Numbers at the edges of the types that fields and lengths are read into.
    static const std::vector<std::string>& BoundaryNumbers() {
        static const std::vector<std::string> numbers = {
            "0",          "-0",          "1",          "-1",          "-2",         "127",
            "128",        "255",         "256",        "32767",       "65535",      "65536",
            "2147483647", "2147483648",  "-2147483648", "-2147483649", "4294967295", "4294967296",
            "1000",       "65537",       "1048576",    "16777216",    "16777217",   "67108865",
            "99999999999999999999",      "+1",         " 1",          "00000000000000000000001"};
        return numbers;
    }

    // The same edges as 4-byte values, and the limits of the binary readers.
    static const std::vector<std::uint32_t>& BoundaryBinaryNumbers() {
        static const std::vector<std::uint32_t> numbers = {
            0,          1,          2,          0x7F,       0x80,       0xFF,      0x100,     0x101,
            0x102,      0xFFFF,     0x10000,    0x10001,    0x100000,   0x100001,  0x400000,  0x400001,
            0x1000000,  0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        return numbers;
    }

    char AnyByte() { return static_cast<char>(m_random() & 0xFF); }
    char MeaningfulByte() { return MeaningfulBytes()[Below(MeaningfulBytes().size())]; }

    void MutateOnce(std::string& s, const std::vector<std::string>& corpus) {
        switch (Below(10)) {
        case 0:  // flip one bit
            if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1:  // a meaningful byte in place of another
            if (!s.empty()) s[Below(s.size())] = MeaningfulByte();
            break;
        case 2: {  // insert a short run of bytes, meaningful or random
            const std::size_t at = Below(s.size() + 1);
            const std::size_t length = 1 + Below(4);
            std::string run;
            for (std::size_t i = 0; i < length; ++i) run += Below(2) ? MeaningfulByte() : AnyByte();
            s.insert(at, run);
            break;
        }
        case 3:  // delete a run
            if (!s.empty()) {
                const std::size_t at = Below(s.size());
                s.erase(at, 1 + Below(std::min<std::size_t>(8, s.size() - at)));
            }
            break;
        case 4:  // repeat a run where it stands
            if (!s.empty()) {
                const std::size_t at = Below(s.size());
                const std::size_t length = 1 + Below(std::min<std::size_t>(16, s.size() - at));
                s.insert(at, s.substr(at, length));
            }
            break;
        case 5:  // cut the end off
            s.resize(Below(s.size() + 1));
            break;
        case 6:  // a boundary number in place of a decimal number, or anywhere (twice as often:
        case 7:  // the numbers of a text form are what its reader trusts most)
            if (m_binary)
                PutBinaryNumber(s);
            else
                ReplaceNumber(s);
            break;
        case 8:  // a piece of another entry spliced in
            if (!corpus.empty()) {
                const std::string& other = corpus[Below(corpus.size())];
                if (!other.empty()) {
                    const std::size_t from = Below(other.size());
                    const std::size_t length = 1 + Below(other.size() - from);
                    s.insert(Below(s.size() + 1), other.substr(from, length));
                }
            }
            break;
        default:  // a random byte in place of another
            if (!s.empty()) s[Below(s.size())] = AnyByte();
            break;
        }
    }

    void ReplaceNumber(std::string& s) {
        std::vector<std::pair<std::size_t, std::size_t>> numbers;  // start, length
        for (std::size_t i = 0; i < s.size();) {
            const bool minus = s[i] == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
            if (!minus && !std::isdigit(static_cast<unsigned char>(s[i]))) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
            numbers.emplace_back(i, end - i);
            i = end;
        }
        const std::string& number = BoundaryNumbers()[Below(BoundaryNumbers().size())];
        if (numbers.empty()) {
            s.insert(Below(s.size() + 1), number);
            return;
        }
        const auto& chosen = numbers[Below(numbers.size())];
        s.replace(chosen.first, chosen.second, number);
    }

    void PutBinaryNumber(std::string& s) {
        const std::uint32_t small =
            static_cast<std::uint32_t>(m_random() % (static_cast<std::uint64_t>(m_smallNumbersUpTo) + 1));
        const std::uint32_t value = Below(2) ? small : BoundaryBinaryNumbers()[Below(BoundaryBinaryNumbers().size())];
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        if (s.size() < 4)
            s.insert(Below(s.size() + 1), bytes);
        else
            s.replace(Below(s.size() - 3), 4, bytes);
    }

    std::mt19937 m_random;
    bool m_binary = false;
    std::uint32_t m_smallNumbersUpTo = 64;
};

namespace fuzz_detail {

inline ::testing::AssertionResult AsResult(const ::testing::AssertionResult& result) { return result; }
inline ::testing::AssertionResult AsResult(bool ok) {
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the check failed";
}

}  // namespace fuzz_detail

// Runs options.rounds mutants of the corpus through check; see the top of the file.
template <class Check>
::testing::AssertionResult SurvivesMutations(const std::vector<std::string>& corpus, Check&& check,
                                             const Fuzz_Options& options = Fuzz_Options()) {
    if (corpus.empty()) return ::testing::AssertionFailure() << "an empty corpus mutates nothing";
    Mutator mutator = options.binary ? Mutator(options.seed, options.smallNumbersUpTo) : Mutator(options.seed);
    for (int round = 0; round < options.rounds; ++round) {
        const std::string mutant =
            mutator.Mutate(corpus[mutator.Below(corpus.size())], corpus, options.maxLength);
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        try {
            result = fuzz_detail::AsResult(check(mutant));
        } catch (CException* e) {
            const std::string name = e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
            result = ::testing::AssertionFailure() << "threw " << name;
        } catch (const std::exception& e) {
            result = ::testing::AssertionFailure() << "threw " << e.what();
        }
        if (!result)
            return ::testing::AssertionFailure() << "seed " << options.seed << ", round " << round << ", input \""
                                                 << EscapedBytes(mutant) << "\": " << result.message();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kv_test
