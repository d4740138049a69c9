// CString extraction, searching, trimming and case, as tables of cases.
#include <gtest/gtest.h>
#include <afx.h>

#include <climits>
#include <string>

#include "support/test_text.h"

namespace {

// One row of the table below. Rows that are not "Mid2" carry a count of 0, which Piece never
// reads.
struct PieceCase {
    const char* operation;  // "Mid2", "Mid1", "Left" or "Right"
    int first;              // start (Mid) or count (Left, Right)
    int count;              // count (Mid2 only)
    const char* expected;
};

// Runs the operation a row names. The name becomes a std::string because == on two char pointers
// would compare addresses. Whatever is not one of the first three names goes to Right, so a new
// operation needs its own branch above the last line.
CString Piece(const CString& s, const PieceCase& c) {
    const std::string op = c.operation;
    if (op == "Mid2") return s.Mid(c.first, c.count);
    if (op == "Mid1") return s.Mid(c.first);
    if (op == "Left") return s.Left(c.first);
    return s.Right(c.first);
}

}  // namespace

TEST(CStringPieces, OutOfRangeArgumentsAreClamped) {
    // All rows cut "abcdef", length 6. Mid2 from 4 with count 10 has two characters left and gives
    // "ef". A negative start becomes 0 while the count stays whole, so -2 with 3 gives "abc", not
    // "a"; a negative count gives nothing. In the INT_MAX rows first + count does not fit an int,
    // so a range check that adds the two before comparing would go wrong.
    const PieceCase cases[] = {
        {"Mid2", 2, 3, "cde"},   {"Mid2", 0, 6, "abcdef"}, {"Mid2", 4, 10, "ef"},
        {"Mid2", 6, 1, ""},      {"Mid2", 9, 2, ""},       {"Mid2", -2, 3, "abc"},
        {"Mid2", 1, -1, ""},     {"Mid2", 1, 0, ""},       {"Mid2", 3, INT_MAX, "def"},
        {"Mid2", INT_MAX, INT_MAX, ""},
        {"Mid1", 0, 0, "abcdef"}, {"Mid1", 4, 0, "ef"},    {"Mid1", 6, 0, ""},
        {"Mid1", 7, 0, ""},      {"Mid1", -5, 0, "abcdef"},
        {"Left", 2, 0, "ab"},    {"Left", 0, 0, ""},       {"Left", 6, 0, "abcdef"},
        {"Left", 99, 0, "abcdef"}, {"Left", -1, 0, ""},
        {"Right", 2, 0, "ef"},   {"Right", 0, 0, ""},      {"Right", 6, 0, "abcdef"},
        {"Right", 99, 0, "abcdef"}, {"Right", -1, 0, ""},
    };
    const CString s("abcdef");
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << "(" << c.first << ", " << c.count << ")");
        EXPECT_EQ(c.expected, kv_test::BytesOf(Piece(s, c)));
    }
    // The pieces are new strings; none of the calls may alter the source.
    EXPECT_EQ("abcdef", kv_test::BytesOf(s));
    EXPECT_EQ("", kv_test::BytesOf(CString().Mid(0, 3)));
}

TEST(CStringSearch, FindReverseFindAndFindOneOf) {
    const CString s("a,b;c,d");
    EXPECT_EQ(1, s.Find(','));
    EXPECT_EQ(5, s.ReverseFind(','));
    EXPECT_EQ(0, s.Find('a'));
    EXPECT_EQ(0, s.ReverseFind('a'));
    EXPECT_EQ(6, s.ReverseFind('d'));
    EXPECT_EQ(-1, s.Find('x'));
    EXPECT_EQ(-1, s.ReverseFind('x'));
    EXPECT_EQ(7, s.Find('\0'));  // as strchr: the terminator itself

    EXPECT_EQ(2, s.Find("b;"));
    EXPECT_EQ(0, s.Find("a,b;c,d"));
    EXPECT_EQ(-1, s.Find("a,b;c,d,"));
    EXPECT_EQ(-1, s.Find("B"));
    EXPECT_EQ(0, s.Find(""));
    // A null text is never found, whereas the empty text just above is found at 0.
    EXPECT_EQ(-1, s.Find(static_cast<LPCSTR>(nullptr)));
    // The matches begun at 0 and 1 fail on their second character; the search has to go on from
    // the very next position to find the one at 2.
    EXPECT_EQ(2, CString("aaab").Find("ab"));

    // The earliest place in the text wins, not the order of the set: the comma at 1 comes before
    // the semicolon at 3, although the set names the semicolon first.
    EXPECT_EQ(1, s.FindOneOf(";,"));
    EXPECT_EQ(3, s.FindOneOf(";"));
    EXPECT_EQ(6, s.FindOneOf("xyzd"));
    EXPECT_EQ(-1, s.FindOneOf("xyz"));
    EXPECT_EQ(-1, s.FindOneOf(""));

    EXPECT_EQ(-1, CString().Find('a'));
    EXPECT_EQ(-1, CString().Find("a"));
    EXPECT_EQ(-1, CString().ReverseFind('a'));
    EXPECT_EQ(-1, CString().FindOneOf("a"));
}

// Both calls take a run from the start of the text and stop at the first character that breaks it.
// "abc123" therefore has no including span of digits although digits follow. The first character
// is either in the set or not, so for a text that is not empty exactly one of the two results is
// empty.
TEST(CStringSearch, SpanIncludingAndExcluding) {
    struct Case {
        const char* text;
        const char* set;
        const char* including;
        const char* excluding;
    };
    const Case cases[] = {
        {"123abc", "0123456789", "123", ""},
        {"abc123", "0123456789", "", "abc"},
        {"112233", "123", "112233", ""},
        {"key=value", "=", "", "key"},
        {"key=value", "", "", "key=value"},
        {"", "abc", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" set \"" << c.set << '"');
        EXPECT_EQ(c.including, kv_test::BytesOf(CString(c.text).SpanIncluding(c.set)));
        EXPECT_EQ(c.excluding, kv_test::BytesOf(CString(c.text).SpanExcluding(c.set)));
    }
}

TEST(CStringTrim, WhiteSpaceOneCharacterAndASet) {
    struct Case {
        const char* operation;
        const char* text;
        const char* targets;  // null: white space; one character: the (char) overload
        const char* expected;
    };
    // Trimming works inwards from one end and stops at the first character to be kept, so the x
    // inside "xxaxbxx" survives. The order of characters within a set has no effect, as "-=" and
    // "=-" show.
    const Case cases[] = {
        {"Left", " \t\r\n\v\fword \t", nullptr, "word \t"},
        {"Right", " \tword \t\r\n\v\f", nullptr, " \tword"},
        {"Left", "word", nullptr, "word"},
        {"Right", "word", nullptr, "word"},
        {"Left", "   ", nullptr, ""},
        {"Right", "   ", nullptr, ""},
        {"Left", "", nullptr, ""},
        {"Right", "a b  ", nullptr, "a b"},
        {"Left", "xxaxbxx", "x", "axbxx"},
        {"Right", "xxaxbxx", "x", "xxaxb"},
        {"Right", "xxxx", "x", ""},
        {"Left", "--==text==--", "-=", "text==--"},
        {"Right", "--==text==--", "=-", "--==text"},
        {"Right", "text", "", "text"},
        {"Left", "\xA0text", nullptr, "\xA0text"},  // only the six ASCII white space characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Trim" << c.operation << " \"" << c.text << '"');
        CString s(c.text);
        const bool left = std::string(c.operation) == "Left";
        // The row's targets choose the overload. An empty set has size 0 and so goes to the set
        // overload, where it must trim nothing.
        if (c.targets == nullptr) {
            left ? s.TrimLeft() : s.TrimRight();
        } else if (std::string(c.targets).size() == 1) {
            left ? s.TrimLeft(c.targets[0]) : s.TrimRight(c.targets[0]);
        } else {
            left ? s.TrimLeft(c.targets) : s.TrimRight(c.targets);
        }
        EXPECT_EQ(c.expected, kv_test::BytesOf(s));
        // A right trim shortens the text in place, so it has to write a new NUL at the new end;
        // code that reads the string as a plain C string would otherwise still see the trimmed
        // characters.
        EXPECT_EQ('\0', static_cast<LPCTSTR>(s)[s.GetLength()]);
    }
}

TEST(CStringCase, UpperLowerAndReverse) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
        const char* reversed;
    };
    const Case cases[] = {
        {"Mixed Case 123!", "MIXED CASE 123!", "mixed case 123!", "!321 esaC dexiM"},
        {"", "", "", ""},
        {"a", "A", "a", "a"},
        {"ab", "AB", "ab", "ba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The three calls change their string in place, so each one gets a fresh copy of the text.
        CString upper(c.text), lower(c.text), reversed(c.text);
        upper.MakeUpper();
        lower.MakeLower();
        reversed.MakeReverse();
        EXPECT_EQ(c.upper, kv_test::BytesOf(upper));
        EXPECT_EQ(c.lower, kv_test::BytesOf(lower));
        EXPECT_EQ(c.reversed, kv_test::BytesOf(reversed));
    }
}

TEST(CStringCase, AccentedLettersOfTheAnsiCodePage) {
    // How a byte above 0x7F changes case depends on the ANSI code page; the pairs expected below,
    // such as 0xE9 and 0xC9, hold for 1252.
    if (GetACP() != 1252) GTEST_SKIP() << "needs the Western European ANSI code page";
    CString s("\xE9t\xE9 \xC0");
    s.MakeUpper();
    EXPECT_EQ("\xC9T\xC9 \xC0", kv_test::BytesOf(s));
    // This does not restore the first text: the capital 0xC0, which MakeUpper left alone, now
    // becomes 0xE0 as well.
    s.MakeLower();
    EXPECT_EQ("\xE9t\xE9 \xE0", kv_test::BytesOf(s));
}

TEST(CStringOem, RoundTripOfPlainAndAccentedText) {
    CString s("plain");
    // ASCII letters have the same bytes in both code pages, so this part is checked on every
    // machine before the test may skip the accented one.
    s.AnsiToOem();
    EXPECT_EQ("plain", kv_test::BytesOf(s));
    if (GetACP() != 1252 || GetOEMCP() != 437) GTEST_SKIP() << "needs code pages 1252 and 437";
    s = "caf\xE9";
    s.AnsiToOem();
    EXPECT_EQ("caf\x82", kv_test::BytesOf(s));  // e acute in the OEM code page
    s.OemToAnsi();
    EXPECT_EQ("caf\xE9", kv_test::BytesOf(s));
}
