// CString construction, assignment, concatenation and comparison.
#include <gtest/gtest.h>
#include <afx.h>

#include <string>
#include <thread>

#include "support/test_text.h"
#include "test_string_ids.h"

// Checks CString mostly by turning each result into a std::string with BytesOf, so that length and
// embedded NULs count as well as the visible text. The first tests cover how text gets in, by
// constructor, resource id, wide conversion and assignment, and then that copies stay independent,
// also across threads. Access and concatenation follow. The comparison test at the end runs once
// per table row and derives the expected result of every operator from one sign.
TEST(CStringConstruction, EachConstructorGivesItsText) {
    EXPECT_EQ("", kv_test::BytesOf(CString()));
    // The cast selects the narrow overload; a bare nullptr would fit the wide one as well.
    EXPECT_EQ("", kv_test::BytesOf(CString(static_cast<LPCSTR>(nullptr))));
    EXPECT_EQ("abc", kv_test::BytesOf(CString("abc")));
    EXPECT_EQ("x", kv_test::BytesOf(CString('x')));
    EXPECT_EQ("----", kv_test::BytesOf(CString('-', 4)));
    EXPECT_EQ("", kv_test::BytesOf(CString('-', 0)));
    // A negative repeat count gives an empty string, just as 0 does.
    EXPECT_EQ("", kv_test::BytesOf(CString('-', -3)));
    EXPECT_EQ("ab", kv_test::BytesOf(CString("abcdef", 2)));
    // The explicit length carries the text past the NUL; without it the string would end after
    // "a".
    EXPECT_EQ(std::string("a\0b", 3), kv_test::BytesOf(CString("a\0b", 3)));
    // With a null pointer the length of 5 is disregarded and nothing is read.
    EXPECT_EQ("", kv_test::BytesOf(CString(static_cast<LPCSTR>(nullptr), 5)));
    EXPECT_EQ("wide", kv_test::BytesOf(CString(L"wide")));
    EXPECT_EQ("", kv_test::BytesOf(CString(static_cast<LPCWSTR>(nullptr))));
    const unsigned char bytes[] = "unsigned";
    EXPECT_EQ("unsigned", kv_test::BytesOf(CString(bytes)));
}

TEST(CStringConstruction, AResourceIdPointerLoadsTheString) {
    // MAKEINTRESOURCEA yields a pointer whose value is just a 16-bit id, so the constructor has to
    // tell it from a real address and load the string instead of reading memory there.
    EXPECT_EQ("hello from a resource", kv_test::BytesOf(CString(MAKEINTRESOURCEA(IDS_TEST_HELLO))));
    // An id that yields no string gives empty text, not an error.
    EXPECT_EQ("", kv_test::BytesOf(CString(MAKEINTRESOURCEA(IDS_TEST_MISSING_BLOCK))));
}

TEST(CStringConstruction, WideTextUsesTheAnsiCodePage) {
    // The expected bytes hold only in code page 1252, where the euro sign is 0x80; elsewhere the
    // same conversion gives other bytes.
    if (GetACP() != 1252) GTEST_SKIP() << "needs the Western European ANSI code page";
    // The literal is split before "e" because e is a hex digit and would otherwise become part of
    // the \xDF escape.
    EXPECT_EQ("Gr\xFC\xDF" "e \x80", kv_test::BytesOf(CString(L"Gr\u00FC\u00DFe \u20AC")));
    CString s;
    s = L"\u00E9t\u00E9";
    EXPECT_EQ("\xE9t\xE9", kv_test::BytesOf(s));
}

TEST(CStringAssignment, ReplacesTheTextFromEveryKindOfSource) {
    CString s("start");
    s = CString("copy");
    EXPECT_EQ("copy", kv_test::BytesOf(s));
    s = "pointer";
    EXPECT_EQ("pointer", kv_test::BytesOf(s));
    s = 'c';
    EXPECT_EQ("c", kv_test::BytesOf(s));
    s = L"wide";
    EXPECT_EQ("wide", kv_test::BytesOf(s));
    s = static_cast<LPCSTR>(nullptr);
    EXPECT_EQ("", kv_test::BytesOf(s));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringAssignment, SourceInsideItsOwnTextIsSafe) {
    CString s("0123456789");
    // The source points into the buffer being replaced, so its text must be secured before that
    // buffer is freed or overwritten.
    s = static_cast<LPCTSTR>(s) + 4;
    EXPECT_EQ("456789", kv_test::BytesOf(s));
    s = s;
    EXPECT_EQ("456789", kv_test::BytesOf(s));
    s += s;
    EXPECT_EQ("456789456789", kv_test::BytesOf(s));
    // The string has 12 characters here, so offset 10 points at its last two, "89". Growing the
    // buffer for the append must not lose them.
    s += static_cast<LPCTSTR>(s) + 10;
    EXPECT_EQ("45678945678989", kv_test::BytesOf(s));
}

TEST(CStringAssignment, CopiesAreIndependent) {
    CString original("shared?");
    CString copy(original);
    CString assigned;
    assigned = original;
    // Both copies are changed, each in a different way, so a write that reached a shared buffer
    // would show in the original or in the other copy.
    copy.SetAt(0, 'S');
    assigned.MakeUpper();
    EXPECT_EQ("shared?", kv_test::BytesOf(original));
    EXPECT_EQ("Shared?", kv_test::BytesOf(copy));
    EXPECT_EQ("SHARED?", kv_test::BytesOf(assigned));
    // Checked after the write, so it holds whether copies get their own buffer at once or only on
    // the first change.
    EXPECT_NE(static_cast<LPCTSTR>(original), static_cast<LPCTSTR>(copy));
}

TEST(CStringAssignment, CopiesCanBeChangedOnOtherThreadsAtOnce) {
    const CString original("common text");
    std::string results[4];
    std::thread workers[4];
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop goes on changing it. Each thread writes only its
        // own slot of results, which is read after the joins.
        workers[t] = std::thread([&original, &results, t] {
            CString mine;
            for (int i = 0; i < 2000; ++i) {
                // All four threads copy and release the same original over and over, which would
                // upset a shared reference count that was not updated atomically.
                mine = original;
                mine += static_cast<char>('0' + t);
                CString again(mine);
                // "common text" and the digit of thread 0 make "common text0"; from index 7 on
                // that leaves "text0".
                mine = again.Mid(7);
            }
            results[t] = kv_test::BytesOf(mine);
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(std::string("text") + static_cast<char>('0' + t), results[t]);
    EXPECT_EQ("common text", kv_test::BytesOf(original));
}

TEST(CStringAccess, GetAtSetAtAndIndexing) {
    CString s("abc");
    EXPECT_EQ(3, s.GetLength());
    EXPECT_EQ('a', s.GetAt(0));
    EXPECT_EQ('c', s[2]);
    s.SetAt(1, 'X');
    EXPECT_EQ("aXc", kv_test::BytesOf(s));
    EXPECT_STREQ("aXc", static_cast<LPCTSTR>(s));
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    // An emptied string still converts to a valid pointer to a terminated text, not to null.
    EXPECT_STREQ("", static_cast<LPCTSTR>(s));
}

TEST(CStringConcatenation, EveryOperandOrder) {
    const CString ab("ab");
    const CString cd("cd");
    EXPECT_EQ("abcd", kv_test::BytesOf(ab + cd));
    EXPECT_EQ("abx", kv_test::BytesOf(ab + 'x'));
    // With the character or pointer on the left, a member operator of CString cannot apply, so
    // these orders need overloads of their own.
    EXPECT_EQ("xab", kv_test::BytesOf('x' + ab));
    EXPECT_EQ("ab-pointer", kv_test::BytesOf(ab + "-pointer"));
    EXPECT_EQ("pointer-ab", kv_test::BytesOf("pointer-" + ab));
    // A null pointer adds nothing, like an empty string.
    EXPECT_EQ("ab", kv_test::BytesOf(ab + static_cast<LPCSTR>(nullptr)));
    EXPECT_EQ("", kv_test::BytesOf(CString() + CString()));

    CString s;
    s += "one";
    s += ' ';
    s += CString("two");
    EXPECT_EQ("one two", kv_test::BytesOf(s));
}

TEST(CStringConcatenation, ManyAppendsBuildALongText) {
    CString s;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        // The letters cycle, with "a" again at i = 26, so a character lost or doubled while the
        // buffer grows shifts the rest and shows in the comparison.
        const char ch = static_cast<char>('a' + i % 26);
        s += ch;
        expected += ch;
    }
    EXPECT_EQ(expected, kv_test::BytesOf(s));
}

TEST(CStringConcatenation, EmbeddedNulsCarryOver) {
    const CString withNul("a\0b", 3);
    // The append has to start at the stored length of 3; one that looked for the first NUL would
    // overwrite from index 1.
    EXPECT_EQ(std::string("a\0bc", 4), kv_test::BytesOf(withNul + 'c'));
    EXPECT_EQ(std::string("a\0ba\0b", 6), kv_test::BytesOf(withNul + withNul));
    CString copy;
    copy = withNul;
    // A length measured up to the first NUL would be 1.
    EXPECT_EQ(3, copy.GetLength());
}

namespace {

// Compare, CompareNoCase and the six operators, each in every operand order.
struct ComparisonCase {
    const char* left;
    const char* right;
    int order;        // sign of Compare
    int orderNoCase;  // sign of CompareNoCase
};

class CStringComparison : public ::testing::TestWithParam<ComparisonCase> {};

// Reduces a comparison result to -1, 0 or 1, because only its sign matters: 7 becomes 1 - 0 = 1
// and -7 becomes 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST_P(CStringComparison, AllFormsAgree) {
    const ComparisonCase& c = GetParam();
    const CString left(c.left);
    const CString right(c.right);
    EXPECT_EQ(c.order, Sign(left.Compare(c.right)));
    EXPECT_EQ(c.orderNoCase, Sign(left.CompareNoCase(c.right)));
    // Collate is held to the same sign as Compare, so it too must follow byte values here and not
    // dictionary order: "ABC" before "abc", and "\xE9" after "z".
    EXPECT_EQ(c.order, Sign(left.Collate(c.right)));

    // Each operator is tried with two strings, then with the pointer on the right and on the left.
    // For "ab" and "abc" the order is -1, so !=, < and <= must be true and the other three false.
    EXPECT_EQ(c.order == 0, left == right);
    EXPECT_EQ(c.order == 0, left == c.right);
    EXPECT_EQ(c.order == 0, c.left == right);
    EXPECT_EQ(c.order != 0, left != right);
    EXPECT_EQ(c.order != 0, left != c.right);
    EXPECT_EQ(c.order != 0, c.left != right);
    EXPECT_EQ(c.order < 0, left < right);
    EXPECT_EQ(c.order < 0, left < c.right);
    EXPECT_EQ(c.order < 0, c.left < right);
    EXPECT_EQ(c.order > 0, left > right);
    EXPECT_EQ(c.order > 0, left > c.right);
    EXPECT_EQ(c.order > 0, c.left > right);
    EXPECT_EQ(c.order <= 0, left <= right);
    EXPECT_EQ(c.order <= 0, left <= c.right);
    EXPECT_EQ(c.order <= 0, c.left <= right);
    EXPECT_EQ(c.order >= 0, left >= right);
    EXPECT_EQ(c.order >= 0, left >= c.right);
    EXPECT_EQ(c.order >= 0, c.left >= right);
}

// The rows with mixed case separate the two orders: "abc" against "ABD" is 1 by bytes, as 97 is
// above 65, but -1 without case, as c comes before d. The last row needs bytes compared as
// unsigned, since 0xE9 is 233 but -23 as a signed char, which would sort before "z" at 122.
INSTANTIATE_TEST_SUITE_P(Cases, CStringComparison,
                         ::testing::Values(ComparisonCase{"abc", "abc", 0, 0},
                                           ComparisonCase{"abc", "abd", -1, -1},
                                           ComparisonCase{"abd", "abc", 1, 1},
                                           ComparisonCase{"ab", "abc", -1, -1},
                                           ComparisonCase{"abc", "ab", 1, 1},
                                           ComparisonCase{"", "", 0, 0},
                                           ComparisonCase{"", "a", -1, -1},
                                           ComparisonCase{"ABC", "abc", -1, 0},
                                           ComparisonCase{"abc", "ABD", 1, -1},
                                           ComparisonCase{"Z", "a", -1, 1},
                                           // bytes above 127 sort after ASCII
                                           ComparisonCase{"\xE9", "z", 1, 1}));
