/*
 * Checks a search for many patterns at once over a stream of bytes: AddPattern collects the
 * patterns, Build turns them into an automaton, and Step feeds it one byte and tells whether a
 * pattern ends there. The current state and the count of stepped bytes live in the search until
 * Reset clears both, so the outputs must be read right after the step they belong to. The tests
 * cover the matches, the states behind them and the refusals, and compare random searches with a
 * plain scan.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/gfc_test_support.h"
#include "classes/transport/datapath/utl_pattern_search.h"
#include "search_test_buffers.h"

namespace {

// The outputs of the current state, in their order.
std::vector<std::string> CurrentOutputs(const Utl_Pattern_Search& search) {
    // One state can carry several outputs: after "ushe" the list is she, then its suffix he.
    std::vector<std::string> names;
    for (int i = 0; i < search.GetOutputCount(search.GetCurrentState()); ++i)
        names.push_back(TextOf(search.GetOutput(search.GetCurrentState(), i)));
    return names;
}

// Patterns go in the order given, because the tests that name states rely on numbering by creation
// order. Build is left to the caller.
void AddAll(Utl_Pattern_Search& search, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) search.AddPattern(BufferOf(pattern));
}

using Hit = std::pair<size_t, std::string>;  // the index of the last byte, the pattern

// Every (end, pattern) the search reports over the text.
std::set<Hit> HitsOf(Utl_Pattern_Search& search, const std::string& text) {
    // The set drops repeats and order, so only the places and patterns are compared. Reset keeps a
    // run begun in an earlier text from finishing in this one.
    std::set<Hit> hits;
    search.Reset();
    for (size_t i = 0; i < text.size(); ++i)
        if (search.Step(static_cast<unsigned char>(text[i])))
            for (const std::string& name : CurrentOutputs(search)) hits.insert({i, name});
    return hits;
}

// The same, by comparing every pattern at every place.
std::set<Hit> HitsByHand(const std::vector<std::string>& patterns, const std::string& text) {
    // Here end is one past the last byte, hence end - 1 in the hit: "he" in "she" matches with end
    // 3 and start 1, and is recorded at index 2. A pattern listed twice gives one hit, as it does
    // in the search.
    std::set<Hit> hits;
    for (const std::string& pattern : patterns)
        for (size_t end = pattern.size(); end <= text.size(); ++end)
            if (!pattern.empty() && text.compare(end - pattern.size(), pattern.size(), pattern) == 0)
                hits.insert({end - 1, pattern});
    return hits;
}

}  // namespace

TEST(UtlPatternSearch, FindsOverlappingPatternsWhereTheyEnd) {
    Utl_Pattern_Search search;
    AddAll(search, {"he", "she", "his", "hers"});
    search.Build();

    const std::string text = "ushers";
    // The hits fall on the e (index 3) and the last s (index 5). To reach hers, the search must
    // fall back from she to he when r arrives.
    const bool expected[] = {false, false, false, true, false, true};
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], search.Step(static_cast<unsigned char>(text[i])));
        if (i == 3) {
            EXPECT_EQ((std::vector<std::string>{"she", "he"}), CurrentOutputs(search));
        }
        if (i == 5) {
            EXPECT_EQ((std::vector<std::string>{"hers"}), CurrentOutputs(search));
        }
    }
    EXPECT_EQ(6u, search.GetBytesStepped());

    search.Reset();
    EXPECT_EQ(0u, search.GetCurrentState());
    EXPECT_EQ(0u, search.GetBytesStepped());
}

TEST(UtlPatternSearch, TrieAndFailureLinksOfTheExample) {
    Utl_Pattern_Search search;
    AddAll(search, {"he", "she", "his", "hers"});
    search.Build();
    // States in creation order: h 1, he 2, s 3, sh 4, she 5, hi 6, his 7, her 8, hers 9.
    ASSERT_EQ(9u, search.GetLastState());
    EXPECT_EQ(4u, search.GetPatternCount());
    // Indexed by state, each link names the longest proper suffix that is also a prefix of a
    // pattern: she (5) falls back to he (2), and his (7) and hers (9) to s (3).
    const Utl_Pattern_Search::StateNumber failures[] = {0, 0, 0, 0, 1, 2, 0, 3, 0, 3};
    for (Utl_Pattern_Search::StateNumber state = 0; state <= 9; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(failures[state], search.GetState(state).GetFailure());
    }
    // Two ways on from the root and from h: tables as long as their highest byte + 1.
    EXPECT_EQ(Utl_Pattern_Search_Node::kInputTable, search.GetState(0).GetInputKind());
    EXPECT_EQ('s' + 1, search.GetState(0).GetTableLength());
    EXPECT_EQ(Utl_Pattern_Search_Node::kNone, search.GetState(0).GetTableEntry('a'));
    EXPECT_EQ('i' + 1, search.GetState(1).GetTableLength());
    // One way on: kept inline.
    EXPECT_EQ('r', search.GetState(2).GetInputKind());
    EXPECT_EQ(8u, search.GetState(2).GetSingleTarget());
    EXPECT_EQ(Utl_Pattern_Search_Node::kInputNone, search.GetState(9).GetInputKind());
}

TEST(UtlPatternSearch, SamePatternTwiceHasOneOutputAndCountsTwice) {
    Utl_Pattern_Search search;
    AddAll(search, {"abc", "abc"});
    search.Build();
    EXPECT_EQ(2u, search.GetPatternCount());
    // The second abc walks the three states of the first and adds none.
    EXPECT_EQ(3u, search.GetLastState());
    EXPECT_EQ(1, search.GetOutputCount(3));
}

TEST(UtlPatternSearch, UnknownByteReturnsToTheRootWithoutMatch) {
    Utl_Pattern_Search search;
    AddAll(search, {"abcd"});
    search.Build();
    for (char c : std::string("abc")) EXPECT_FALSE(search.Step(static_cast<unsigned char>(c)));
    EXPECT_EQ(3u, search.GetCurrentState());
    EXPECT_FALSE(search.Step('z'));
    EXPECT_EQ(0u, search.GetCurrentState());
    // The byte that broke the run counts as well: three letters and z.
    EXPECT_EQ(4u, search.GetBytesStepped());
    // The broken run is not finished by what follows.
    EXPECT_FALSE(search.Step('d'));
}

TEST(UtlPatternSearch, AgreesWithComparingEveryPatternEverywhere) {
    // Few letters make many overlaps, shared prefixes and suffixes that are other patterns.
    std::mt19937 random(23);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> patterns;
        // Between 1 and 40 patterns of 1 to 6 letters from a to c, so duplicates are likely.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            std::string pattern(1 + random() % 6, 'a');
            for (char& c : pattern) c = static_cast<char>('a' + random() % 3);
            patterns.push_back(pattern);
        }
        // Bytes above 127 take the unsigned paths of the tables.
        patterns.push_back("\xFF\x80\xFF");
        std::string text(2000, 'a');
        // The text also holds d, which is in no pattern and so breaks runs, and about one byte in
        // 50 is 0xFF.
        for (char& c : text) c = random() % 50 == 0 ? '\xFF' : static_cast<char>('a' + random() % 4);
        // Guarantees at least one hit for the pattern of high bytes.
        text += "\xFF\x80\xFF";

        Utl_Pattern_Search search(4);
        AddAll(search, patterns);
        search.Build();
        EXPECT_EQ(HitsByHand(patterns, text), HitsOf(search, text));
    }
}

TEST(UtlPatternSearch, EmptySearchFindsNothingAndCannotBeBuilt) {
    Utl_Pattern_Search search;
    EXPECT_FALSE(search.Step('a'));
    // Bytes are counted even before Build.
    EXPECT_EQ(1u, search.GetBytesStepped());
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Invalid_State>([&] { search.Build(); }));
    // Only the root, state 0, exists here.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Out_Of_Range>([&] { search.GetState(1); }));
}

TEST(UtlPatternSearch, RefusesAPatternItCouldNotLoad) {
    Utl_Pattern_Search search;
    const Gfc_Buffer tooLong('x', Utl_Pattern_Search::kLargestPatternLength + 1);
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { search.AddPattern(tooLong); }));
    // The refusal must come before any state is made, or a partial chain would stay behind.
    EXPECT_EQ(0u, search.GetLastState());
    EXPECT_EQ(0u, search.GetPatternCount());
    // The limit itself is allowed, and a run of equal bytes still takes one state per byte.
    search.AddPattern(Gfc_Buffer('x', Utl_Pattern_Search::kLargestPatternLength));
    EXPECT_EQ(static_cast<Utl_Pattern_Search::StateNumber>(Utl_Pattern_Search::kLargestPatternLength),
              search.GetLastState());
}
