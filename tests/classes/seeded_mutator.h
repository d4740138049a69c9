// Seeded mutations of peer input for the link's fuzz tests: each mutant is a corpus entry
// with one to four random changes (a flipped bit, a byte that means something to the text
// forms, an inserted or deleted run, a repeated run, a cut end, a boundary number in place of
// a number). The seed fixes every mutant, so each run tries the same inputs.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace kv_test {

class Seeded_Mutator {
public:
    explicit Seeded_Mutator(unsigned seed) : m_random(seed) {}

    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_random() % n); }

    std::string Mutate(const std::vector<std::string>& corpus, size_t maxLength = 4096) {
        std::string s = corpus[Below(corpus.size())];
        for (size_t count = 1 + Below(4); count > 0; --count) MutateOnce(s);
        if (s.size() > maxLength) s.resize(maxLength);
        return s;
    }

private:
    void MutateOnce(std::string& s) {
        static const std::string meaningful("()<> ,ACc0123456789\x01\x02\x03\xFF\xFE\xFD", 25);
        static const char* const numbers[] = {"0", "1", "-1", "94", "95", "100", "2147483647", "2147483648",
                                              "4294967295", "4294967296", "99999999999999999999"};
        const size_t at = Below(s.size() + 1);
        switch (Below(8)) {
        case 0:
            if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1:
            if (!s.empty()) s[Below(s.size())] = meaningful[Below(meaningful.size())];
            break;
        case 2:
            s.insert(at, 1 + Below(4), static_cast<char>(m_random()));
            break;
        case 3:
            if (at < s.size()) s.erase(at, 1 + Below(8));
            break;
        case 4:
            if (at < s.size()) s.insert(at, s.substr(at, 1 + Below(16)));
            break;
        case 5:
            s.resize(Below(s.size() + 1));
            break;
        default:
            s.insert(at, numbers[Below(sizeof numbers / sizeof numbers[0])]);
            break;
        }
    }

    std::mt19937 m_random;
};

}  // namespace kv_test
