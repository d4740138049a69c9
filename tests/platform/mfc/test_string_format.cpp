// CString::Format, FormatMessage and LoadString, and AfxFormatString1/2.
#include <gtest/gtest.h>
#include <afxwin.h>

#include <string>

#include "support/test_text.h"
#include "test_string_ids.h"

namespace {

// The text of string resource IDS_TEST_LONG (longer than any fixed buffer).
std::string LongResourceText() {
    // Has to match the resource character for character, the blank at the end included. A line has
    // 59 characters, which fit the buffer of 80, and the twelve lines numbered 00 to 11 make 708.
    std::string text;
    char line[80];
    for (int i = 0; i < 12; ++i) {
        wsprintfA(line, "Line %02d of a string resource longer than any fixed buffer. ", i);
        text += line;
    }
    return text;
}

}  // namespace

TEST(CStringFormat, PrintfConversions) {
    CString s("old text");
    // %-4s pads "cd" with two blanks on the right. %05.1f rounds to "3.1" and fills up to five
    // places with zeros, giving "003.1".
    s.Format("%d|%5s|%-4s|%05.1f|%x|%c|%%", -42, "ab", "cd", 3.14159, 255u, 'z');
    EXPECT_EQ("-42|   ab|cd  |003.1|ff|z|%", kv_test::BytesOf(s));
    // Both values need more than 32 bits, so a conversion that read only an int would print
    // something else.
    s.Format("%lld %llu", -9000000000LL, 18000000000ULL);
    EXPECT_EQ("-9000000000 18000000000", kv_test::BytesOf(s));
    s.Format("%s", "");
    EXPECT_EQ("", kv_test::BytesOf(s));
}

TEST(CStringFormat, OutputOfAnyLength) {
    // The first result has 1504 characters, more than the 1024 at which wsprintf stops; the second
    // has 70003, more than a 16-bit length can hold.
    const std::string piece(1500, 'x');
    CString s;
    s.Format("[%s]-%d", piece.c_str(), 7);
    EXPECT_EQ("[" + piece + "]-7", kv_test::BytesOf(s));
    const std::string huge(70000, 'y');
    s.Format("%s%s", huge.c_str(), "end");
    EXPECT_EQ(huge + "end", kv_test::BytesOf(s));
}

TEST(CStringFormat, ArgumentsMayBeTheStringItself) {
    CString s("self");
    // Both arguments point into the string that receives the result. The new text must be complete
    // before the old characters are overwritten or freed.
    s.Format("<%s|%s>", static_cast<LPCTSTR>(s), static_cast<LPCTSTR>(s));
    EXPECT_EQ("<self|self>", kv_test::BytesOf(s));
    s.FormatMessage("%1 and %1", static_cast<LPCTSTR>(s));
    EXPECT_EQ("<self|self> and <self|self>", kv_test::BytesOf(s));
}

TEST(CStringFormat, FormatFromAStringResource) {
    CString s;
    s.Format(IDS_TEST_PRINTF, 3, "ten");
    EXPECT_EQ("Record 3 of ten", kv_test::BytesOf(s));
    // An id without a string acts as an empty format: the arguments are ignored and the earlier
    // result is cleared.
    s.Format(IDS_TEST_MISSING_BLOCK, 3, "ten");
    EXPECT_EQ("", kv_test::BytesOf(s));
}

TEST(CStringFormatMessage, InsertionsFromTheArguments) {
    CString s;
    s.FormatMessage("%2 follows %1", "first", "second");
    EXPECT_EQ("second follows first", kv_test::BytesOf(s));
    // Between exclamation marks stands a printf format for the insertion. Without one an insertion
    // is taken as a pointer to text, so the number 12 needs !d!.
    s.FormatMessage("%1!d! items, %2!5s!|", 12, "ab");
    EXPECT_EQ("12 items,    ab|", kv_test::BytesOf(s));
    s.FormatMessage("100%% of %1", "it");
    EXPECT_EQ("100% of it", kv_test::BytesOf(s));
    s.FormatMessage(IDS_TEST_MESSAGE_INSERTS, "log.txt", 5);
    EXPECT_EQ("Reading log.txt failed with code 5.", kv_test::BytesOf(s));
    s.FormatMessage(IDS_TEST_TWO_INSERTS, "a.dat", "b.dat");
    EXPECT_EQ("a.dat copied to b.dat.", kv_test::BytesOf(s));
}

TEST(CStringFormatMessage, LongInsertions) {
    const std::string piece(3000, 'q');
    CString s;
    s.FormatMessage("(%1)", piece.c_str());
    EXPECT_EQ("(" + piece + ")", kv_test::BytesOf(s));
}

TEST(CStringLoadString, StringsOfTheStringTable) {
    struct Case {
        UINT id;
        BOOL found;
        const char* text;  // null: the long string
    };
    // Windows stores string resources in blocks of 16 ids. The missing 110 lies in the block 96 to
    // 111, between 109 and 111, which do exist; 112 and 127 are the first and last ids of the next
    // block. 5000 belongs to the block 4992 to 5007, in which the id list has no other entry.
    const Case cases[] = {
        {IDS_TEST_HELLO, TRUE, "hello from a resource"},
        {IDS_TEST_NEIGHBOUR, TRUE, "a neighbour of the missing 110"},
        {IDS_TEST_MISSING_IN_BLOCK, FALSE, ""},
        {IDS_TEST_INSERTS_REVERSED, TRUE, "%2 before %1, and 100%% sure"},
        {IDS_TEST_LONG, TRUE, nullptr},
        {IDS_TEST_LAST_OF_BLOCK, TRUE, "last of its block"},
        {IDS_TEST_MISSING_BLOCK, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts with text in it, so that a failed load is seen to empty the string and not merely
        // to leave it alone.
        CString s("previous text");
        EXPECT_EQ(c.found, s.LoadString(c.id));
        EXPECT_EQ(c.text ? std::string(c.text) : LongResourceText(), kv_test::BytesOf(s));
    }
}

TEST(AfxFormatString, ReplacesInsertionsTextually) {
    CString s("previous text");
    AfxFormatString1(s, IDS_TEST_ONE_INSERT_TWICE, "data.bin");
    EXPECT_EQ("Cannot open data.bin; data.bin is in use.", kv_test::BytesOf(s));
    AfxFormatString2(s, IDS_TEST_TWO_INSERTS, "a.dat", "b.dat");
    EXPECT_EQ("a.dat copied to b.dat.", kv_test::BytesOf(s));
    // Not the system's message formatting: %% stays, and inserted text is not scanned again.
    AfxFormatString2(s, IDS_TEST_INSERTS_REVERSED, "%2", "B");
    // Here %1 was replaced by the text "%2". A second scan of the result would have turned that
    // into another B.
    EXPECT_EQ("B before %2, and 100%% sure", kv_test::BytesOf(s));
    // With one text, %2 is not an insertion.
    AfxFormatString1(s, IDS_TEST_TWO_INSERTS, "a.dat");
    EXPECT_EQ("a.dat copied to %2.", kv_test::BytesOf(s));
    // A null text is inserted as an empty one: both places vanish, which leaves two blanks before
    // "is".
    AfxFormatString1(s, IDS_TEST_ONE_INSERT_TWICE, nullptr);
    EXPECT_EQ("Cannot open ;  is in use.", kv_test::BytesOf(s));
    AfxFormatString1(s, IDS_TEST_MISSING_BLOCK, "x");
    EXPECT_EQ("", kv_test::BytesOf(s));
}
