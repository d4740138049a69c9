/*
 * Checks helpers that search a CString from a given position, strip characters, group digits with
 * commas, and copy a byte buffer into a string. The first three groups run from tables of cases,
 * with SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "classes/base/gfc_string_util.h"
#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"

TEST(GfcStringUtil, FindFromAndFindOneOfFrom) {
    const CString text("abcabc");
    const struct {
        const char* what;
        int start;
        int find, findOneOf;
    } cases[] = {
        {"bc", 0, 1, 1},
        {"bc", 1, 1, 1},
        {"bc", 2, 4, 2},   // "c" at 2 is one of the set
        {"bc", 5, -1, 5},
        {"bc", 6, -1, -1}, // a start at the length finds nothing
        {"bc", 60, -1, -1},
        {"bc", -3, 1, 1},  // a negative start searches from the beginning
        {"x", 0, -1, -1},
        {"cab", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " from " << c.start);
        // The first call looks for the whole text, the second for any single character of it: from
        // 2 in "abcabc", "bc" is found at 4 but its "c" already at 2.
        EXPECT_EQ(c.find, Gfc_FindFrom(text, c.what, c.start));
        EXPECT_EQ(c.findOneOf, Gfc_FindOneOfFrom(text, c.what, c.start));
    }
    // Even an empty search text finds nothing here, as the start equals the length.
    EXPECT_EQ(-1, Gfc_FindFrom(CString(), "", 0));
}

TEST(GfcStringUtil, RemoveCharsKeepsTheOthersInOrder) {
    const struct {
        const char* text;
        const char* chars;
        const char* result;
    } cases[] = {
        {"(555) 123-4567", "()- ", "5551234567"},
        {"aaaa", "a", ""},
        {"abc", "", "abc"},
        {"", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString text(c.text);
        // The second argument is a set of characters, not a substring, and the string is changed
        // in place.
        Gfc_RemoveChars(text, c.chars);
        EXPECT_EQ(CString(c.result), text);
    }
}

TEST(GfcStringUtil, FormatNumberGrouped) {
    const struct {
        long long number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {123, "123"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    // The sign takes no part in the grouping, so -999 gets no comma. LLONG_MIN has no positive
    // counterpart in long long, so its digits can't come from simply negating it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CString(c.text), Gfc_FormatNumberGrouped(c.number));
    }
    // The arguments are the low and then the high half; with both full the value is 2^64 - 1,
    // beyond any signed 64-bit number.
    EXPECT_EQ(CString("18,446,744,073,709,551,615"), Gfc_FormatNumberGrouped(Gfc_uInt64(4294967295u, 4294967295u)));
    EXPECT_EQ(CString("4,294,967,296"), Gfc_FormatNumberGrouped(Gfc_uInt64(0, 1)));
}

TEST(GfcStringUtil, AssignFromBufferStopsAtZeroOrAtTheEnd) {
    CString text("old");
    Gfc_AssignFromBuffer(text, Gfc_Buffer("abc"));
    EXPECT_EQ(CString("abc"), text);
    EXPECT_EQ(3, text.GetLength());
    // The explicit length 5 keeps the zero and "cd" in the buffer, yet the copy ends at the zero.
    Gfc_AssignFromBuffer(text, Gfc_Buffer("ab\0cd", 5));
    EXPECT_EQ(CString("ab"), text);
    EXPECT_EQ(2, text.GetLength());
    // The bytes past the length are not looked at, whatever the storage holds.
    Gfc_Buffer buffer("xyzw");
    buffer.SetLength(2);
    Gfc_AssignFromBuffer(text, buffer);
    EXPECT_EQ(CString("xy"), text);
    Gfc_AssignFromBuffer(text, Gfc_Buffer());
    EXPECT_TRUE(text.IsEmpty());
}
