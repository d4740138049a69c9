// Seeded mutation fuzzing of the searches' loader: damaged stored forms are either refused,
// leaving the search as it was, or give a search that scans without fault and stores itself
// again the same way.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classes/search_stored_bytes.h"
#include "classes/utl_wildcard_search.h"

using namespace kv_test;

namespace {

using Rule = Utl_WildCard_Search_Rule;

Gfc_Buffer Buffer(const std::string& bytes) { return Gfc_Buffer(bytes.data(), static_cast<int>(bytes.size())); }

// Tables, inline transitions, merged outputs, equal anchors and both kinds of rule.
std::string SeedForm() {
    Utl_WildCard_Search search;
    Utl_WildCard_Search_Node gap(Buffer("XY"), Buffer("gap"));
    gap.AddRule(Rule(Buffer("AB"), 0, 3));
    gap.AddRule(Rule(Gfc_Buffer(), 0, 10, Rule::kPosition));
    search.AddRuleNode(gap);
    search.AddRuleNode(Utl_WildCard_Search_Node(Buffer("XY"), Buffer("plain XY")));
    Utl_WildCard_Search_Node start(Buffer("MZ"), Buffer("start"));
    start.AddRule(Rule(Gfc_Buffer(), 0, 0, Rule::kPosition));
    search.AddRuleNode(start);
    Utl_WildCard_Search_Node distant(Buffer(std::string("PE\0\0", 4)), Buffer("far"));
    distant.AddRule(Rule(Buffer("MZ"), 0, 40));
    search.AddRuleNode(distant);
    for (const char* pattern : {"he", "she", "his", "hers", "virus"}) search.AddPattern(Buffer(pattern));
    search.Build();
    return StoredForm(search);
}

// lastState: small numbers near it are state numbers, the values that make links go wrong
// without leaving the table.
std::string Mutated(std::string bytes, std::mt19937& random, std::uint32_t lastState) {
    static const std::uint32_t interesting[] = {0,     1,      2,          3,          0x7F,       0xFF,
                                                0x100, 0x101,  0x102,      0xFFFF,     0x10000,    0x7FFFFFFF,
                                                0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 20, 21, 1u << 22};
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int n = 0; n < changes && !bytes.empty(); ++n) {
        const size_t at = random() % bytes.size();
        switch (random() % 5) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(random());
                break;
            case 2:
                if (bytes.size() >= 4) {
                    const std::uint32_t value = random() % 2 ? random() % (lastState + 2)
                                                             : interesting[random() % (sizeof interesting / sizeof interesting[0])];
                    bytes.replace(at % (bytes.size() - 3), 4, U32(value));
                }
                break;
            case 3:
                bytes.resize(at);
                break;
            default:
                if (random() % 2)
                    bytes.erase(at, 1 + random() % 8);
                else
                    bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random())));
                break;
        }
    }
    return bytes;
}

// Checked from outside before scanning, so that a loader that let a loop through fails here
// instead of hanging the scan: every target lies in the table and every failure chain
// reaches the root.
::testing::AssertionResult AutomatonIsSound(const Utl_WildCard_Search& search) {
    const std::uint32_t last = search.GetLastState();
    for (std::uint32_t state = 0; state <= last; ++state) {
        bool targetsInside = true;
        search.GetState(state).ForEachTransition([&](unsigned char, std::uint32_t target) {
            if (target > last) targetsInside = false;
        });
        if (!targetsInside) return ::testing::AssertionFailure() << "state " << state << " leads outside";
        std::uint32_t walk = state;
        for (std::uint32_t steps = 0; walk != 0; ++steps) {
            if (steps > last) return ::testing::AssertionFailure() << "state " << state << " falls back in a loop";
            walk = search.GetState(walk).GetFailure();
        }
    }
    return ::testing::AssertionSuccess();
}

// The states a scan passes through agree with the automaton's own definition of a step,
// walked over the stored states: fall back until a state has a way on, or stay at the root.
::testing::AssertionResult StepsFollowTheStates(Utl_WildCard_Search& search, const std::string& text) {
    search.Reset();
    std::uint32_t expected = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        while (search.GetState(expected).NextFor(c) == Utl_Pattern_Search_Node::kNone && expected != 0)
            expected = search.GetState(expected).GetFailure();
        const std::uint32_t next = search.GetState(expected).NextFor(c);
        expected = next == Utl_Pattern_Search_Node::kNone ? 0 : next;
        search.Step(c);
        if (search.GetCurrentState() != expected)
            return ::testing::AssertionFailure() << "at byte " << i << " state " << search.GetCurrentState()
                                                 << ", expected " << expected;
    }
    return ::testing::AssertionSuccess();
}

bool Load(Utl_WildCard_Search& search, const std::string& bytes) {
    std::istringstream is(bytes);
    is >> search;
    return !is.fail();
}

// The bytes at which a match is reported, by single steps and by blocks; they must agree.
std::vector<int> Hits(Utl_WildCard_Search& search, const std::string& text) {
    std::vector<int> bySteps, byBlocks;
    search.Reset();
    for (size_t i = 0; i < text.size(); ++i)
        if (search.Step(static_cast<unsigned char>(text[i]))) bySteps.push_back(static_cast<int>(i));
    search.Reset();
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    int done = 0;
    while (done < static_cast<int>(text.size())) {
        int stepped = 0;
        const bool hit = search.StepBlock(data + done, static_cast<int>(text.size()) - done, stepped);
        done += stepped;
        if (hit) byBlocks.push_back(done - 1);
    }
    EXPECT_EQ(bySteps, byBlocks);
    return bySteps;
}

}  // namespace

TEST(UtlSearchLoadFuzz, DamagedFormsAreRefusedOrScanSafely) {
    const std::string seed = SeedForm();
    std::mt19937 random(20240613);
    std::string probe = "MZ--AB-XY--ushers--virus--XY";
    probe += std::string("PE\0\0", 4);
    for (int i = 0; i < 3000; ++i) probe += static_cast<char>(random() % 4 == 0 ? 'A' + random() % 26 : random());

    Utl_WildCard_Search reference;
    ASSERT_TRUE(Load(reference, seed));
    ASSERT_TRUE(StepsFollowTheStates(reference, probe));
    const std::vector<int> referenceHits = Hits(reference, probe);
    ASSERT_FALSE(referenceHits.empty());

    int refused = 0, accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string damaged = Mutated(seed, random, reference.GetLastState());
        SCOPED_TRACE(round);
        Utl_WildCard_Search search;
        ASSERT_TRUE(Load(search, seed));
        if (!Load(search, damaged)) {
            ++refused;
            EXPECT_FALSE(search.GetLoadError().IsEmpty());
            // As it was: same form, same hits.
            ASSERT_EQ(seed, StoredForm(search));
            ASSERT_EQ(referenceHits, Hits(search, probe));
            continue;
        }
        ++accepted;
        EXPECT_TRUE(search.GetLoadError().IsEmpty());
        ASSERT_TRUE(AutomatonIsSound(search));
        EXPECT_TRUE(StepsFollowTheStates(search, probe));
        Hits(search, probe);
        // What was accepted stores and loads again to the same thing.
        const std::string stored = StoredForm(search);
        Utl_WildCard_Search again;
        ASSERT_TRUE(Load(again, stored));
        EXPECT_EQ(stored, StoredForm(again));
    }
    // Both outcomes were exercised (most changes break a bound; the rest must scan safely).
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 50);
}
