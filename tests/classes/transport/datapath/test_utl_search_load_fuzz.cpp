// Seeded mutation fuzzing of the searches' loader: damaged stored forms are either refused,
// leaving the search as it was, or give a search that scans without fault and stores itself
// again the same way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/search_stored_bytes.h"
#include "classes/transport/datapath/utl_wildcard_search.h"
#include "support/mutation_fuzz.h"
#include "search_test_buffers.h"

using namespace kv_test;

namespace {

using Rule = Utl_WildCard_Search_Rule;

// Tables, inline transitions, merged outputs, equal anchors and both kinds of rule.
std::string SeedForm() {
    Utl_WildCard_Search search;
    Utl_WildCard_Search_Node gap(BufferOf("XY"), BufferOf("gap"));
    gap.AddRule(Rule(BufferOf("AB"), 0, 3));
    gap.AddRule(Rule(Gfc_Buffer(), 0, 10, Rule::kPosition));
    search.AddRuleNode(gap);
    search.AddRuleNode(Utl_WildCard_Search_Node(BufferOf("XY"), BufferOf("plain XY")));
    Utl_WildCard_Search_Node start(BufferOf("MZ"), BufferOf("start"));
    start.AddRule(Rule(Gfc_Buffer(), 0, 0, Rule::kPosition));
    search.AddRuleNode(start);
    Utl_WildCard_Search_Node distant(BufferOf(std::string("PE\0\0", 4)), BufferOf("far"));
    distant.AddRule(Rule(BufferOf("MZ"), 0, 40));
    search.AddRuleNode(distant);
    for (const char* pattern : {"he", "she", "his", "hers", "virus"}) search.AddPattern(BufferOf(pattern));
    search.Build();
    return StoredForm(search);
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

// The bytes at which a match is reported, by single steps; by blocks they must be the same.
::testing::AssertionResult Hits(Utl_WildCard_Search& search, const std::string& text, std::vector<int>& bySteps) {
    std::vector<int> byBlocks;
    bySteps.clear();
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
    if (bySteps != byBlocks) return ::testing::AssertionFailure() << "blocks report other hits than steps";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(UtlSearchLoadFuzz, DamagedFormsAreRefusedOrScanSafely) {
    const std::string seed = SeedForm();
    Utl_WildCard_Search plain;
    for (const char* pattern : {"he", "she", "his", "hers"}) plain.AddPattern(BufferOf(pattern));
    plain.Build();
    const std::vector<std::string> corpus = {seed, StoredForm(plain)};

    std::string probe = "MZ--AB-XY--ushers--virus--XY";
    probe += std::string("PE\0\0", 4);
    for (int i = 0; i < 3000; ++i) probe += static_cast<char>(i % 4 == 0 ? 'A' + (i * 7) % 26 : (i * 131) % 256);

    Utl_WildCard_Search reference;
    ASSERT_TRUE(Load(reference, seed));
    ASSERT_TRUE(StepsFollowTheStates(reference, probe));
    std::vector<int> referenceHits;
    ASSERT_TRUE(Hits(reference, probe, referenceHits));
    ASSERT_FALSE(referenceHits.empty());

    int refused = 0, accepted = 0;
    kv_test::Fuzz_Options options;
    options.seed = 20240613;
    options.rounds = 10000;
    options.maxLength = 1 << 16;
    options.binary = true;
    options.smallNumbersUpTo = reference.GetLastState() + 1;  // state numbers, and one past them
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [&](const std::string& damaged) -> ::testing::AssertionResult {
        Utl_WildCard_Search search;
        if (!Load(search, seed)) return ::testing::AssertionFailure() << "the seed did not load";
        if (!Load(search, damaged)) {
            ++refused;
            // As it was: same form, same hits.
            if (search.GetLoadError().IsEmpty()) return ::testing::AssertionFailure() << "refused without a reason";
            if (StoredForm(search) != seed) return ::testing::AssertionFailure() << "a refused load changed the search";
            std::vector<int> hits;
            ::testing::AssertionResult scanned = Hits(search, probe, hits);
            if (scanned && hits != referenceHits) return ::testing::AssertionFailure() << "a refused load changed the hits";
            return scanned;
        }
        ++accepted;
        if (!search.GetLoadError().IsEmpty()) return ::testing::AssertionFailure() << "accepted with a reason";
        std::vector<int> hits;
        ::testing::AssertionResult sound = AutomatonIsSound(search);
        if (sound) sound = StepsFollowTheStates(search, probe);
        if (sound) sound = Hits(search, probe, hits);
        if (!sound) return sound;
        // What was accepted stores and loads again to the same thing.
        const std::string stored = StoredForm(search);
        Utl_WildCard_Search again;
        if (!Load(again, stored) || StoredForm(again) != stored)
            return ::testing::AssertionFailure() << "what was accepted does not store and load the same";
        return ::testing::AssertionSuccess();
    }, options));
    // Both outcomes were exercised (most changes break a bound; the rest must scan safely).
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 50);
}
