/*
 * Drives the wildcard search with short texts and compares the hits with lists of "index:result"
 * strings, where the index is that of the last byte of the match. A node is an anchor, the result
 * it reports and an ordered list of rules that look back from the anchor. Searches are filled with
 * nodes and patterns, then built, then stepped byte by byte or in blocks. A search keeps its state
 * between steps, so each new text starts with a Reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/gfc_test_support.h"
#include "classes/transport/datapath/utl_wildcard_search.h"
#include "search_test_buffers.h"

namespace {

using Rule = Utl_WildCard_Search_Rule;

// A rule for bytes that must stand before the place reached so far, with minimum to maximum other
// bytes in between, both bounds included. Empty bytes are allowed; such a rule mainly widens the
// node's span.
Rule Preceding(const std::string& bytes, int minimum, int maximum) { return Rule(BufferOf(bytes), minimum, maximum); }
// A rule without bytes of its own: it bounds the distance of the place reached so far from the
// base offset, both ends included.
Rule Position(int minimum, int maximum) { return Rule(Gfc_Buffer(), minimum, maximum, Rule::kPosition); }

// The order of the rules is part of the node, since each rule starts from the place where the one
// before it ended.
Utl_WildCard_Search_Node Node(const std::string& anchor, const std::string& result, const std::vector<Rule>& rules) {
    Utl_WildCard_Search_Node node(BufferOf(anchor), BufferOf(result));
    for (const Rule& rule : rules) node.AddRule(rule);
    return node;
}

// "index:result" for every byte at which Step reports a match.
std::vector<std::string> Matches(Utl_WildCard_Search& search, const std::string& text) {
    // The Reset lets one search serve several texts in a row. The cast keeps bytes above 0x7F from
    // turning negative where char is signed.
    std::vector<std::string> found;
    search.Reset();
    for (size_t i = 0; i < text.size(); ++i)
        if (search.Step(static_cast<unsigned char>(text[i])))
            found.push_back(std::to_string(i) + ":" + TextOf(search.GetLastMatchResult()));
    return found;
}

// An empty expected list means that the anchor may occur, but no hit may be reported.
struct RuleCase {
    const char* what;
    std::vector<Rule> rules;
    const char* text;
    std::vector<std::string> expected;
};

}  // namespace

// Each case: one node with anchor XY reporting "hit", and a second node whose long span
// makes the window wide, so that only the rules' own bounds decide.
TEST(UtlWildCardSearch, RulesOfPositionAndGap) {
    // In AB123XY the AB lies at 0 and 1 and the anchor at 5 and 6, so the gap is 3 and the hit
    // comes at index 6. One more byte between them makes the gap 4, past the maximum.
    const std::vector<RuleCase> cases = {
        {"no rules", {}, "--XY", {"3:hit"}},
        {"gap 0 of 0..3", {Preceding("AB", 0, 3)}, "ABXY", {"3:hit"}},
        {"gap 3 of 0..3", {Preceding("AB", 0, 3)}, "AB123XY", {"6:hit"}},
        {"gap 4 of 0..3", {Preceding("AB", 0, 3)}, "AB1234XY", {}},
        {"gap 1 below minimum 2", {Preceding("AB", 2, 3)}, "AB1XY", {}},
        {"gap 2 at minimum 2", {Preceding("AB", 2, 3)}, "AB12XY", {"5:hit"}},
        {"bytes missing", {Preceding("AB", 0, 3)}, "A-B-XY", {}},
        {"bytes before the stream began", {Preceding("AB", 0, 3)}, "BXY", {}},
        {"no bytes: the nearest place holds", {Preceding("", 0, 5)}, "XY", {"1:hit"}},
        {"position 0 at base 1: first byte", {Position(0, 0)}, "XYXY", {"1:hit"}},
        {"position 0 not met later", {Position(0, 0)}, "-XY", {}},
        {"position 2..4: below", {Position(2, 4)}, "-XY", {}},
        {"position 2..4: at 2 and 4", {Position(2, 4)}, "--XYXY", {"3:hit", "5:hit"}},
        {"position 2..4: above", {Position(2, 4)}, "-----XY", {}},
        {"rules move the place in turn", {Preceding("B", 0, 1), Preceding("A", 1, 1)}, "A-BXY", {"4:hit"}},
        {"second rule counts from the first one's bytes", {Preceding("B", 0, 0), Preceding("A", 0, 0)}, "A-BXY", {}},
        {"position of the place the rules reached", {Preceding("AB", 0, 0), Position(0, 0)}, "ABXY", {"3:hit"}},
        {"place reached is not at the start", {Preceding("AB", 0, 0), Position(0, 0)}, "-ABXY", {}},
        // The nearest A is taken and the position rule then fails; no farther A is tried.
        {"nearest bytes first, no second try", {Preceding("A", 0, 3), Position(0, 0)}, "AAXY", {}},
        {"unknown kind never holds", {Rule(Gfc_Buffer(), 0, 0, 3)}, "XY", {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Utl_WildCard_Search search;
        search.AddRuleNode(Node("XY", "hit", c.rules));
        // QQ occurs in none of the texts, so this node never reports. Its span is 2 anchor bytes
        // plus a gap of up to 100, which gives the 102 expected below.
        search.AddRuleNode(Node("QQ", "wide", {Preceding("", 0, 100)}));
        search.Build();
        EXPECT_EQ(102u, search.GetWindowLength());
        EXPECT_EQ(c.expected, Matches(search, c.text));
    }
}

// The span is 2 bytes of AB, a gap of up to 3 and 2 bytes of XY, so 7. AB123XY fills that exactly:
// its A is the oldest byte still held when the Y arrives, and a window one byte shorter would lose
// it.
TEST(UtlWildCardSearch, WindowIsTheLongestSpan) {
    Utl_WildCard_Search search;
    search.AddRuleNode(Node("XY", "hit", {Preceding("AB", 0, 3)}));
    search.Build();
    EXPECT_EQ(7u, search.GetWindowLength());
    EXPECT_EQ(std::vector<std::string>{"6:hit"}, Matches(search, "AB123XY"));
    EXPECT_EQ(std::vector<std::string>{}, Matches(search, "AB1234XY"));
    // The window keeps working once it has wrapped many times.
    EXPECT_EQ(std::vector<std::string>{"1006:hit"}, Matches(search, std::string(1000, '-') + "AB123XY"));
}

// For AXY both "needs A" and "any" hold, and the one added first is reported. A node without rules
// therefore hides every later node with the same anchor, and "any" has to be added last here.
TEST(UtlWildCardSearch, FirstNodeInTableOrderWhoseRulesHold) {
    Utl_WildCard_Search search;
    // Added out of anchor order, so Build has to sort; equal anchors keep their order.
    search.AddRuleNode(Node("XY", "needs A", {Preceding("A", 0, 0)}));
    search.AddRuleNode(Node("MN", "other", {}));
    search.AddRuleNode(Node("XY", "needs B", {Preceding("B", 0, 0)}));
    search.AddRuleNode(Node("XY", "any", {}));
    search.AddRuleNode(Node("AB", "another", {Position(100, 100)}));
    search.Build();
    EXPECT_EQ(std::vector<std::string>{"2:needs A"}, Matches(search, "AXY"));
    EXPECT_EQ(std::vector<std::string>{"2:needs B"}, Matches(search, "BXY"));
    EXPECT_EQ(std::vector<std::string>{"2:any"}, Matches(search, "CXY"));
    EXPECT_EQ(std::vector<std::string>{"1:other"}, Matches(search, "MN"));
    // The index is only good for GetNode. It is not compared with a number, because Build sorts
    // the nodes and their places need not be those in which they were added.
    const int node = search.GetLastMatchNode();
    ASSERT_GE(node, 0);
    EXPECT_EQ("other", TextOf(search.GetNode(node).result));
}

// A pattern added without a node reports its own bytes as the result. In "-plain" the anchor lain
// starts at index 2, far from the position 50 its rule asks for.
TEST(UtlWildCardSearch, PatternWithoutNodeIsFoundAsItself) {
    Utl_WildCard_Search search;
    search.AddPattern(BufferOf("plain"));
    search.AddRuleNode(Node("lain", "never", {Position(50, 50)}));
    search.Build();
    // At the n both plain (no node) and lain (node, rule fails) end: plain is reported.
    EXPECT_EQ(std::vector<std::string>{"5:plain"}, Matches(search, "-plain"));
    // -1 tells a hit on a bare pattern from a hit on a node, whose index is 0 or more.
    EXPECT_EQ(-1, search.GetLastMatchNode());
}

// Stepping before Build is allowed and reports nothing, while Build itself needs at least one
// pattern or node.
TEST(UtlWildCardSearch, EmptySearchFindsNothingAndCannotBeBuilt) {
    Utl_WildCard_Search search;
    EXPECT_EQ(std::vector<std::string>{}, Matches(search, "anything"));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Invalid_State>([&] { search.Build(); }));
}

// The gap alone may take up the whole largest window, so the 2 anchor bytes and the A push the
// span 3 bytes past it. AddRuleNode accepts the node; the refusal comes from Build.
TEST(UtlWildCardSearch, RefusesANodeThatReachesPastTheLongestWindow) {
    Utl_WildCard_Search search;
    search.AddRuleNode(Node("XY", "far", {Preceding("A", 0, static_cast<int>(Utl_WildCard_Search::kLargestWindow))}));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { search.Build(); }));
}

// A match split over two blocks is found, at the same byte as when stepping one by one, and
// stepping goes on after a hit where it stopped.
TEST(UtlWildCardSearch, BlocksFindMatchesAcrossTheirEdges) {
    Utl_WildCard_Search search;
    search.AddPattern(BufferOf("needle"));
    search.AddRuleNode(Node("XY", "gap", {Preceding("AB", 1, 4)}));
    search.Build();
    // The first needle ends at index 7, the XY at 16 after a gap of 3, and the second needle at
    // 24, the last byte.
    const std::string text = "--needle--AB123XY--needle";
    const std::vector<std::string> expected = {"7:needle", "16:gap", "24:needle"};
    ASSERT_EQ(expected, Matches(search, text));

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    // The splits 0 and length leave one of the two blocks empty; the inner loop then skips it, so
    // StepBlock is not called with a length of 0.
    for (int split = 0; split <= length; ++split) {
        SCOPED_TRACE(split);
        search.Reset();
        std::vector<std::string> found;
        int done = 0;
        for (int end : {split, length}) {
            while (done < end) {
                int stepped = 0;
                // StepBlock stops right after the byte that completes a hit and counts that byte
                // in stepped, hence done - 1 as the index. With split 5 the second block starts at
                // the d of needle, the hit comes after 3 bytes, done is 8 and the index 7. Without
                // a hit stepped must cover the rest of the block, or this loop would not end.
                const bool hit = search.StepBlock(bytes + done, end - done, stepped);
                done += stepped;
                if (hit) found.push_back(std::to_string(done - 1) + ":" + TextOf(search.GetLastMatchResult()));
            }
        }
        EXPECT_EQ(expected, found);
    }
}

namespace {

// A search over inverted bytes whose place rules count from a moved base, as the virus scan
// does.
class Inverted_Search : public Utl_WildCard_Search {
public:
    // Applies to the text only, so anchors and rule bytes have to be handed over already inverted.
    unsigned char ByteTransform(unsigned char c) const override { return static_cast<unsigned char>(~c); }
    int BaseOffset() const override { return base; }
    // Public, so that a test can move the base between scans without building the search again.
    int base = 1;
};

std::string Inverted(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(~c);
    return bytes;
}

}  // namespace

// The same text and rule give a hit or none depending on the base alone. With base 5 the anchor is
// at position 0; with base 1 it is at position 4, outside 0..0. stepped is 6 both times, first
// because the hit falls on the last byte, then because the block is used up.
TEST(UtlWildCardSearch, BlocksStepTheTransformAndRulesUseTheBaseOffset) {
    Inverted_Search search;
    search.AddRuleNode(Node(Inverted("XY"), "at 4", {Position(0, 0)}));
    search.Build();
    const std::string text = "----XY";
    int stepped = 0;
    search.base = 5;  // the anchor at 0-based offset 4 is at base + 0
    EXPECT_TRUE(search.StepBlock(reinterpret_cast<const unsigned char*>(text.data()), 6, stepped));
    EXPECT_EQ(6, stepped);
    EXPECT_EQ("at 4", TextOf(search.GetLastMatchResult()));

    // Without this the second scan would go on at the seventh byte of the stream, and the anchor's
    // position would be wrong.
    search.Reset();
    search.base = 1;
    EXPECT_FALSE(search.StepBlock(reinterpret_cast<const unsigned char*>(text.data()), 6, stepped));
    EXPECT_EQ(6, stepped);
}
