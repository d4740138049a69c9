/*
 * Pins the stored form of the pattern and wildcard searches byte for byte, and checks what loading
 * does with sound, unsorted, extreme, damaged and cancelled input. Expected bytes are put together
 * by hand from U16, U32, Counted and Table, then compared with what a built search writes and fed
 * back through Load. A wildcard search stores its markers, window length and rule nodes first and
 * its automaton last, so a load can fail in either part. In both cases the search must keep its
 * earlier content, which the tests check by storing it again.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classes/scoped_stream_mode.h"
#include "classes/search_stored_bytes.h"
#include "classes/base/stm_flags.h"
#include "classes/transport/datapath/utl_wildcard_search.h"
#include "search_test_buffers.h"

using namespace kv_test;

namespace {

using Rule = Utl_WildCard_Search_Rule;
using Calls = std::vector<std::pair<unsigned long, unsigned long>>;

// Reads a search from bytes. The result is false for failbit and badbit alike, so a caller that
// must tell damaged data from a cancelled load passes state to see which bit was set.
template <class Search>
bool Load(Search& search, const std::string& bytes, std::ios::iostate* state = nullptr) {
    std::istringstream is(bytes);
    is >> search;
    if (state) *state = is.rdstate();
    return !is.fail();
}

// Whether the search reports a match somewhere in the text.
bool Finds(Utl_WildCard_Search& search, const std::string& text) {
    // Clears the state and window left by an earlier text, which could otherwise complete a match
    // in this one.
    search.Reset();
    int stepped = 0;
    // StepBlock gets the whole text in one call, and stepped is dropped because only the answer
    // matters. The callers read GetLastMatchResult afterwards to learn which pattern or node
    // matched.
    return search.StepBlock(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), stepped);
}

// The stored form of the automaton for he, she, his and hers: states h 1, he 2, s 3, sh 4,
// she 5, hi 6, his 7, her 8, hers 9.
std::string ExampleAutomaton() {
    // The last state number and the pattern count come first, then the states from 0 up. Each
    // state holds its failure link, its input kind, its way on, its output count and its outputs.
    // Kind 257 is followed by a table, 258 means no way on and is followed by a zero, and a
    // smaller value is the single input byte, followed by its target. State 5 (she) also lists he,
    // taken over from its failure state 2.
    return U32(9) + U32(4) +
           U32(0) + U16(257) + Table({{'h', 1}, {'s', 3}}, 's' + 1) + U32(0) +
           U32(0) + U16(257) + Table({{'e', 2}, {'i', 6}}, 'i' + 1) + U32(0) +
           U32(0) + U16('r') + U32(8) + U32(1) + Counted("he") +
           U32(0) + U16('h') + U32(4) + U32(0) +
           U32(1) + U16('e') + U32(5) + U32(0) +
           U32(2) + U16(258) + U32(0) + U32(2) + Counted("she") + Counted("he") +
           U32(0) + U16('s') + U32(7) + U32(0) +
           U32(3) + U16(258) + U32(0) + U32(1) + Counted("his") +
           U32(0) + U16('s') + U32(9) + U32(0) +
           U32(3) + U16(258) + U32(0) + U32(1) + Counted("hers");
}

// A rule node XY with a gap rule and a position rule, and a plain pattern Z.
void MakeSmallSearch(Utl_WildCard_Search& search) {
    // The gap rule wants AB before the anchor with 1 to 3 bytes between, so AB-XY passes and ABXY
    // does not. The position rule has a negative minimum to show that the sign survives storing.
    Utl_WildCard_Search_Node node(BufferOf("XY"), BufferOf("hit"));
    node.AddRule(Rule(BufferOf("AB"), 1, 3));
    node.AddRule(Rule(Gfc_Buffer(), -1, 7, Rule::kPosition));
    search.AddRuleNode(node);
    search.AddPattern(BufferOf("Z"));
    // Two different values, so that swapped markers would show. Neither is zero, which would end
    // the string literal that SmallSearchBytes starts with.
    search.SetMarkers(0x12, 0x34);
    search.Build();
}

std::string SmallSearchBytes() {
    // After the markers come the window length 14 and one node: anchor, result, rule count, then
    // for each rule its bytes, minimum, maximum and kind (2 for the gap rule, 1 for the position
    // rule). The minimum -1 is written as 0xFFFFFFFF. The automaton follows with two patterns,
    // since the anchor XY is searched for just like the plain pattern Z; its states are X 1, XY 2
    // and Z 3.
    return "\x12\x34" + U32(14) + U32(1) +
           Counted("XY") + Counted("hit") + U32(2) +
           Counted("AB") + U32(1) + U32(3) + U32(2) +
           Counted("") + U32(0xFFFFFFFF) + U32(7) + U32(1) +
           U32(3) + U32(2) +
           U32(0) + U16(257) + Table({{'X', 1}, {'Z', 3}}, 'Z' + 1) + U32(0) +
           U32(0) + U16('Y') + U32(2) + U32(0) +
           U32(0) + U16(258) + U32(0) + U32(1) + Counted("XY") +
           U32(0) + U16(258) + U32(0) + U32(1) + Counted("Z");
}

}  // namespace

TEST(UtlSearchStoredForms, AutomatonBytes) {
    Utl_Pattern_Search search;
    for (const char* pattern : {"he", "she", "his", "hers"}) search.AddPattern(BufferOf(pattern));
    search.Build();
    EXPECT_EQ(ExampleAutomaton(), StoredForm(search));

    Utl_Pattern_Search loaded;
    // Loads the handwritten bytes rather than the search's own output, so that an error shared by
    // writer and reader can't cancel itself out.
    ASSERT_TRUE(Load(loaded, ExampleAutomaton()));
    EXPECT_TRUE(loaded.GetLoadError().IsEmpty());
    EXPECT_EQ(ExampleAutomaton(), StoredForm(loaded));
    // Loaded ready-made: no Build needed to find she and he at the e of ushers.
    const std::string text = "ushers";
    // Four steps take in "ushe" and end in state 5.
    for (int i = 0; i < 4; ++i) loaded.Step(static_cast<unsigned char>(text[i]));
    EXPECT_EQ(2, loaded.GetOutputCount(loaded.GetCurrentState()));
}

TEST(UtlSearchStoredForms, WildCardSearchBytes) {
    Utl_WildCard_Search search;
    MakeSmallSearch(search);
    EXPECT_EQ(SmallSearchBytes(), StoredForm(search));

    Utl_WildCard_Search loaded;
    ASSERT_TRUE(Load(loaded, SmallSearchBytes()));
    EXPECT_EQ(SmallSearchBytes(), StoredForm(loaded));
    EXPECT_EQ(0x12, loaded.GetMarker1());
    EXPECT_EQ(0x34, loaded.GetMarker2());
    EXPECT_EQ(14u, loaded.GetWindowLength());
    ASSERT_EQ(1, loaded.GetNodeCount());
    // The stored 0xFFFFFFFF must come back as a signed number.
    EXPECT_EQ(-1, loaded.GetNode(0).rules.GetAt(1).minimum);
    EXPECT_TRUE(Finds(loaded, "AB-XY"));
    EXPECT_EQ("hit", TextOf(loaded.GetLastMatchResult()));
    // The gap is 0 here, below the rule's minimum of 1.
    EXPECT_FALSE(Finds(loaded, "ABXY"));
    EXPECT_TRUE(Finds(loaded, "--Z"));
    // A plain pattern has no result text of its own, so the pattern itself is reported.
    EXPECT_EQ("Z", TextOf(loaded.GetLastMatchResult()));
}

// The signature file reads the search from a stream in the record and binary modes; other
// modes give the same bytes.
TEST(UtlSearchStoredForms, SameBytesWhateverTheStreamFlags) {
    Utl_WildCard_Search search;
    MakeSmallSearch(search);
    for (Stm_Flags flags : {Stm_Flags{0}, Stm_Flag_Delimiters | Stm_Flag_Raw, Stm_Flag_Versioned | Stm_Flag_Delimiters}) {
        SCOPED_TRACE(flags);
        std::ostringstream os;
        {
            // The inner block ends the mode object's life before the bytes are compared.
            ScopedStreamMode mode(os, flags);
            os << search;
        }
        EXPECT_EQ(SmallSearchBytes(), os.str());
        std::istringstream is(os.str());
        Utl_WildCard_Search loaded;
        {
            // The same flags are set for reading, so each round covers writing and reading in one
            // mode.
            ScopedStreamMode mode(is, flags);
            is >> loaded;
        }
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(SmallSearchBytes(), StoredForm(loaded));
    }
}

TEST(UtlSearchStoredForms, NewSearchHasMarkersFF) {
    Utl_WildCard_Search search;
    search.AddPattern(BufferOf("a"));
    search.Build();
    // Ten bytes are the two markers, the window length and the node count; with plain patterns
    // only, both numbers are 0.
    EXPECT_EQ("\xFF\xFF" + U32(0) + U32(0), StoredForm(search).substr(0, 10));
}

// Nodes stored out of anchor order are sorted when loaded, equal anchors in stored order:
// the look-up of a found anchor would otherwise miss them.
TEST(UtlSearchStoredForms, LoadingSortsTheNodes) {
    // Built separately because the nodes are written by hand out of order, which needs an
    // automaton to go with them. It holds YY once, though two nodes share that anchor.
    Utl_Pattern_Search automaton;
    automaton.AddPattern(BufferOf("YY"));
    automaton.AddPattern(BufferOf("XX"));
    automaton.Build();
    // The window of 3 has room for Q followed by YY. The first YY node allows a gap of exactly 0,
    // so Q must stand right before the anchor.
    const std::string stored = "\xFF\xFF" + U32(3) + U32(3) +
                               Counted("YY") + Counted("needs Q") + U32(1) + Counted("Q") + U32(0) + U32(0) + U32(2) +
                               Counted("XX") + Counted("x") + U32(0) +
                               Counted("YY") + Counted("any") + U32(0) + StoredForm(automaton);
    Utl_WildCard_Search search;
    ASSERT_TRUE(Load(search, stored));
    ASSERT_EQ(3, search.GetNodeCount());
    EXPECT_EQ("x", TextOf(search.GetNode(0).result));
    EXPECT_EQ("needs Q", TextOf(search.GetNode(1).result));
    EXPECT_EQ("any", TextOf(search.GetNode(2).result));
    EXPECT_TRUE(Finds(search, "-XX"));
    EXPECT_EQ("x", TextOf(search.GetLastMatchResult()));
    // Both YY nodes fit this text, and the one stored first wins. In -YY below, its rule fails and
    // the second node answers.
    EXPECT_TRUE(Finds(search, "QYY"));
    EXPECT_EQ("needs Q", TextOf(search.GetLastMatchResult()));
    EXPECT_TRUE(Finds(search, "-YY"));
    EXPECT_EQ("any", TextOf(search.GetLastMatchResult()));
}

TEST(UtlSearchStoredForms, AutomatonProgressEveryFiveThousandStates) {
    // About 12,000 states: random patterns share little more than their first byte.
    Utl_Pattern_Search search;
    // The fixed seed gives the same patterns on each run, so the state count can't drift out of
    // the range asserted below.
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        std::string pattern(12, '\0');
        for (char& c : pattern) c = static_cast<char>(random());
        search.AddPattern(BufferOf(pattern));
    }
    search.Build();
    const unsigned long last = search.GetLastState();
    // Between 10000 and 14999, last / 5000 is 2, which the list of calls below depends on.
    ASSERT_GE(last, 10000u);
    ASSERT_LT(last, 15000u);

    Calls calls;
    Utl_Pattern_Search loaded;
    loaded.SetProgress([&](unsigned long done, unsigned long total) {
        calls.push_back({done, total});
        // Zero lets the load go on; any other value would risk a cancel.
        return 0;
    });
    ASSERT_TRUE(Load(loaded, StoredForm(search)));
    // The calls come at states 0, 5000 and 10000, with the state number and the total both divided
    // by 5000. The closing call has the total first and 0 second.
    EXPECT_EQ((Calls{{0, last / 5000}, {1, last / 5000}, {2, last / 5000}, {last / 5000, 0}}), calls);
}

TEST(UtlSearchStoredForms, WildCardProgressEveryHundredNodes) {
    Utl_WildCard_Search search;
    for (int i = 0; i < 250; ++i) {
        // The anchors share their prefixes, so the automaton stays small: 4 states for "node",
        // then 10, 90 and 150 for numbers of one, two and three digits, 254 in all.
        const std::string anchor = "node" + std::to_string(i);
        search.AddRuleNode(Utl_WildCard_Search_Node(BufferOf(anchor), BufferOf(anchor)));
    }
    search.Build();
    // Below 5000 states the automaton's total is 0, so its first and closing calls both read (0,
    // 0).
    ASSERT_LT(search.GetLastState(), 5000u);

    Calls calls;
    Utl_WildCard_Search loaded;
    loaded.SetProgress([&](unsigned long done, unsigned long total) {
        calls.push_back({done, total});
        return 0;
    });
    ASSERT_TRUE(Load(loaded, StoredForm(search)));
    // The nodes, then the automaton's two calls.
    EXPECT_EQ((Calls{{0, 250}, {100, 250}, {200, 250}, {250, 0}, {0, 0}, {0, 0}}), calls);
}

// A cancel marks the stream bad and keeps what the search had, in either part.
TEST(UtlSearchStoredForms, CancelKeepsTheSearchAsItWas) {
    // With 150 nodes the node part makes two calls and a closing one, so a cancel can fall in the
    // middle of the nodes, at their end or in the automaton.
    Utl_WildCard_Search other;
    for (int i = 0; i < 150; ++i) other.AddRuleNode(Utl_WildCard_Search_Node(BufferOf("n" + std::to_string(i)), BufferOf("r")));
    other.Build();
    const std::string stored = StoredForm(other);

    // Calls: nodes 0 and 100, the nodes' last, the automaton's state 0 and its last.
    for (int cancelAt : {2, 3, 4, 5}) {
        SCOPED_TRACE(cancelAt);
        Utl_WildCard_Search search;
        // Filled beforehand with different content, so that a partly replaced search would show in
        // the comparison below.
        MakeSmallSearch(search);
        int calls = 0;
        // Counts each call and returns 1 only at the chosen one.
        search.SetProgress([&](unsigned long, unsigned long) { return ++calls == cancelAt ? 1 : 0; });
        std::ios::iostate state;
        EXPECT_FALSE(Load(search, stored, &state));
        // Badbit marks a cancel; DamagedFormsAreRefused checks that it stays clear when the data
        // are at fault.
        EXPECT_TRUE(state & std::ios::badbit);
        // No further call may follow the one that cancelled.
        EXPECT_EQ(cancelAt, calls);
        EXPECT_STREQ("the load was cancelled", search.GetLoadError());
        EXPECT_EQ(SmallSearchBytes(), StoredForm(search));
        EXPECT_TRUE(Finds(search, "AB-XY"));
    }
}

// Bounds of any int may come from a file; none of them may reach outside the window.
TEST(UtlSearchStoredForms, ExtremeRuleBoundsFromAFile) {
    Utl_Pattern_Search automaton;
    for (const char* anchor : {"XY", "QQ", "ZZ"}) automaton.AddPattern(BufferOf(anchor));
    automaton.Build();
    // The bit patterns of the smallest and largest 32-bit int. Adding a length or an offset to
    // such a bound would overflow an int.
    const std::uint32_t smallest = 0x80000000u, largest = 0x7FFFFFFFu;
    // The nodes stand in anchor order: QQ has a gap rule with no bytes and both bounds at the
    // smallest value, XY accepts AB at any gap from 0 up and any position, and ZZ wants Z at the
    // largest gap.
    const std::string stored = "\xFF\xFF" + U32(16) + U32(3) +
                               Counted("QQ") + Counted("q") + U32(1) + Counted("") + U32(smallest) + U32(smallest) + U32(2) +
                               Counted("XY") + Counted("x") + U32(2) + Counted("AB") + U32(0) + U32(largest) + U32(2) +
                               Counted("") + U32(smallest) + U32(largest) + U32(1) +
                               Counted("ZZ") + Counted("z") + U32(1) + Counted("Z") + U32(largest) + U32(largest) + U32(2) +
                               StoredForm(automaton);
    Utl_WildCard_Search search;
    ASSERT_TRUE(Load(search, stored));
    // AB stands 7 bytes before XY, inside the window of 16, so both rules of the node hold.
    EXPECT_TRUE(Finds(search, "AB-------XY"));
    EXPECT_EQ("x", TextOf(search.GetLastMatchResult()));
    // The position rule still holds but AB is missing, and one failed rule is enough to reject the
    // node.
    EXPECT_FALSE(Finds(search, "-------XY"));
    EXPECT_FALSE(Finds(search, "QQQQ"));
    // There are Z bytes before the anchor, but none at the distance the rule asks for.
    EXPECT_FALSE(Finds(search, "ZZZZZ"));
}

namespace {

// One row of the table: what labels the failure output, stored is the form to load, and reason is
// the exact load error, left empty for a form that must load.
struct Damage {
    const char* what;
    std::string stored;
    const char* reason;
};

// The automaton for "ab" (states a 1, ab 2) with its parts replaceable.
std::string AbAutomaton(std::uint32_t last = 2, std::uint32_t failure1 = 0, std::string root = "",
                        std::string state2 = "") {
    // A part left empty gets its sound form, so each case replaces just the piece it damages. The
    // sound root leads by a to state 1 and has no outputs.
    if (root.empty()) root = U32(0) + U16('a') + U32(1) + U32(0);
    // State 2 is the end of the chain: no way on, and ab as its one output.
    if (state2.empty()) state2 = U32(0) + U16(258) + U32(0) + U32(1) + Counted("ab");
    // State 1 is written in place; only its failure link can be changed, through failure1.
    return U32(last) + U32(1) + root + U32(failure1) + U16('b') + U32(2) + U32(0) + state2;
}

// The head begins with the window length and the node count, followed by the nodes if there are
// any.
std::string WildCard(const std::string& head, const std::string& automaton) { return "\xFF\xFF" + head + automaton; }

}  // namespace

// Damaged stored forms are refused with a reason, and the search keeps what it had.
TEST(UtlSearchStoredForms, DamagedFormsAreRefused) {
    const std::string noNodes = U32(0) + U32(0);
    // Stops just before the rule count, so each case appends its own count and rules.
    const std::string oneNode = U32(2) + U32(1) + Counted("ab") + Counted("r");
    // Nearly every row breaks one bound, mostly by the smallest step, and the sound row shows that
    // the parts load when left alone. Failure link 3 lies past the last state, while link 2 of
    // state 1 is within range but leads deeper, which could make a loop. The row cut to 30 bytes
    // ends in state 1: 8 bytes of head and 14 of root make 22, the link and kind reach 28, and the
    // 4-byte next state is cut in half.
    const std::vector<Damage> cases = {
        {"sound", WildCard(noNodes, AbAutomaton()), ""},
        {"too many states", WildCard(noNodes, AbAutomaton(Utl_Pattern_Search::kLargestStateCount)),
         "last state 4194304 is more than 4194303"},
        {"failure link past the last state", WildCard(noNodes, AbAutomaton(2, 3)), "state 1: failure link 3 is more than 2"},
        {"input kind 256", WildCard(noNodes, AbAutomaton(2, 0, U32(0) + U16(256) + U32(1) + U32(0))),
         "state 0: input kind 256 is neither a byte, 257 nor 258"},
        {"next state past the last", WildCard(noNodes, AbAutomaton(2, 0, U32(0) + U16('a') + U32(3) + U32(0))),
         "state 0: its next state lies past the last state"},
        {"table longer than the bytes",
         WildCard(noNodes, AbAutomaton(2, 0, U32(0) + U16(257) + U32(257) + std::string(257 * 4, '\xFF') + U32(0))),
         "state 0: table length 257 is more than 256"},
        {"table entry past the last state",
         WildCard(noNodes, AbAutomaton(2, 0, U32(0) + U16(257) + Table({{'a', 1}, {'c', 7}}, 'c' + 1) + U32(0))),
         "state 0: a transition of its table leads past the last state"},
        {"more outputs than patterns",
         WildCard(noNodes, AbAutomaton(2, 0, "", U32(0) + U16(258) + U32(0) + U32(2) + Counted("ab") + Counted("b"))),
         "state 2: output count 2 is more than 1"},
        {"output too long", WildCard(noNodes, AbAutomaton(2, 0, "", U32(0) + U16(258) + U32(0) + U32(1) + U32(65537))),
         "state 2: output length 65537 is more than 65536"},
        {"data end inside a state", WildCard(noNodes, AbAutomaton().substr(0, 30)),
         "state 1: the data end inside next state"},
        {"failure link away from the root", WildCard(noNodes, AbAutomaton(2, 2)),
         "the failure link of state 1 leads to state 2, which is no nearer the root"},
        {"failure link to itself",
         WildCard(noNodes, AbAutomaton(2, 0, "", U32(2) + U16(258) + U32(0) + U32(1) + Counted("ab"))),
         "the failure link of state 2 leads to state 2, which is no nearer the root"},
        {"state out of reach", WildCard(noNodes, AbAutomaton(2, 0, U32(0) + U16(258) + U32(0) + U32(0))),
         "state 1 cannot be reached from the root"},
        {"window too long", WildCard(U32(Utl_WildCard_Search::kLargestWindow + 1) + U32(0), AbAutomaton()),
         "window length 1048577 is more than 1048576"},
        {"too many nodes", WildCard(U32(0) + U32(Utl_WildCard_Search::kLargestNodeCount + 1), ""),
         "rule node count 1048577 is more than 1048576"},
        {"too many rules", WildCard(oneNode + U32(1025), AbAutomaton()), "rule node 0: rule count 1025 is more than 1024"},
        {"anchor too long", WildCard(U32(2) + U32(1) + U32(65537), AbAutomaton()),
         "rule node 0: anchor length 65537 is more than 65536"},
        {"rule bytes too long", WildCard(oneNode + U32(1) + U32(65537), AbAutomaton()),
         "rule node 0: rule bytes length 65537 is more than 65536"},
        {"data end inside a rule", WildCard(oneNode + U32(1) + Counted("") + U32(0), ""),
         "rule node 0: the data end inside rule maximum"},
        {"no automaton after the nodes", WildCard(oneNode + U32(0), ""), "the data end inside last state"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Utl_WildCard_Search search;
        // Gives each case something to lose: a refused load must leave these bytes in place.
        MakeSmallSearch(search);
        std::ios::iostate state;
        const bool loaded = Load(search, c.stored, &state);
        EXPECT_EQ(c.reason, std::string(search.GetLoadError()));
        // An empty reason marks the sound form. It replaces the small search, so the checks for
        // kept content don't apply.
        if (!*c.reason) {
            EXPECT_TRUE(loaded);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(state & std::ios::badbit);
        EXPECT_EQ(SmallSearchBytes(), StoredForm(search));
        // The kept search must still work as well as store the same bytes.
        EXPECT_TRUE(Finds(search, "AB-XY"));
    }
}

TEST(UtlSearchStoredForms, FailedStreamIsNotRead) {
    Utl_Pattern_Search search;
    // The bytes are sound, so the refusal can only come from the state of the stream.
    std::istringstream is(ExampleAutomaton());
    is.setstate(std::ios::failbit);
    is >> search;
    EXPECT_STREQ("the stream had failed before the search was read", search.GetLoadError());
    EXPECT_EQ(0u, search.GetLastState());
}
