/*
 * Checks a 64-bit file size that turns itself into display text and into a delimited record text.
 * A table fixes the display text for each mode and for sizes around the points where the unit
 * changes. The other tests cover the skip-zero flag, the string shared by repeated calls,
 * assignment from numbers and find data, comparison, and a record read back whole or refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/scoped_stream_mode.h"
#include "classes/win32/files/utl_file_size.h"

namespace {

struct SizeText {
    int mode;
    unsigned long long size;
    const char* text;
};

// The program carries no unit strings here, so the built-in units show.
const SizeText kSizeTexts[] = {
    {Utl_File_Size::modeReadable, 0, "0 bytes"},
    {Utl_File_Size::modeReadable, 1, "1 byte"},
    {Utl_File_Size::modeReadable, 2, "2 bytes"},
    {Utl_File_Size::modeReadable, 1024, "1024 bytes"},
    {Utl_File_Size::modeReadable, 1025, "1.00KB"},
    {Utl_File_Size::modeReadable, 1536, "1.50KB"},
    {Utl_File_Size::modeReadable, 2047, "1.99KB"},  // cut, not rounded to 2.00
    {Utl_File_Size::modeReadable, 100 * 1024, "100KB"},
    {Utl_File_Size::modeReadable, 999 * 1024, "999KB"},
    {Utl_File_Size::modeReadable, 1024000, "0.97MB"},
    {Utl_File_Size::modeReadable, 1048576, "1.00MB"},
    {Utl_File_Size::modeReadable, 1536ULL * 1024 * 1024, "1.50GB"},
    {Utl_File_Size::modeReadable, 1ULL << 40, "1.00TB"},
    {Utl_File_Size::modeReadable, 1ULL << 50, "1.00PB"},
    {Utl_File_Size::modeReadable, 1ULL << 60, "1.00EB"},
    {Utl_File_Size::modeReadable, ~0ULL, "15.9EB"},
    {Utl_File_Size::modeGrouped, 0, "0"},
    {Utl_File_Size::modeGrouped, 999, "999"},
    {Utl_File_Size::modeGrouped, 1000, "1,000"},
    {Utl_File_Size::modeGrouped, 1234567, "1,234,567"},
    {Utl_File_Size::modeGrouped, ~0ULL, "18,446,744,073,709,551,615"},
    {Utl_File_Size::modeKilobytes, 0, "0KB"},
    {Utl_File_Size::modeKilobytes, 1, "1KB"},
    {Utl_File_Size::modeKilobytes, 1023, "1KB"},
    {Utl_File_Size::modeKilobytes, 1024, "2KB"},
    {Utl_File_Size::modeKilobytes, 5000000, "4,883KB"},
    {3, 1000, ""},
    {-1, 1000, ""},
};

}  // namespace

TEST(UtlFileSize, TextOfEachModeAndSize) {
    for (const SizeText& c : kSizeTexts) {
        Utl_File_Size size(c.mode, false);
        size.SetSize(Gfc_uInt64(c.size));
        // The mode and size go into the message because one loop serves all rows.
        EXPECT_STREQ(c.text, size.GetText()) << "mode " << c.mode << ", size " << c.size;
    }
}

TEST(UtlFileSize, SkipZeroEmptiesOnlyAZeroSize) {
    for (int mode = 0; mode < 3; ++mode) {
        Utl_File_Size size(mode, true);
        EXPECT_STREQ("", size.GetText()) << "mode " << mode;
        // Assigning a number leaves the skip-zero flag on, yet one byte must show a text in each
        // mode.
        size = DWORD(1);
        EXPECT_STRNE("", size.GetText()) << "mode " << mode;
    }
    Utl_File_Size one(Utl_File_Size::modeReadable, true);
    one = DWORD(1);
    EXPECT_STREQ("1 byte", one.GetText());
}

TEST(UtlFileSize, TextIsMadeAgainOnEveryCall) {
    Utl_File_Size size(DWORD(1025));
    // Kept as a reference on purpose: both calls return the same string object, so the text seen
    // through it changes with the next call. Code that needs the old text must copy it.
    const CString& text = size.GetText();
    EXPECT_STREQ("1.00KB", text);
    // 1025 + 511 = 1536 bytes, which is 1.50KB.
    size += Utl_File_Size(DWORD(511));
    EXPECT_STREQ("1.50KB", size.GetText());
    EXPECT_EQ(&text, &size.GetText());
    size.SetMode(Utl_File_Size::modeGrouped);
    EXPECT_STREQ("1,536", size.GetText());
}

TEST(UtlFileSize, ConstructorsAndAssignments) {
    const Utl_File_Size empty;
    EXPECT_EQ(0ULL, empty.GetSize().GetValue());
    EXPECT_EQ(Utl_File_Size::modeReadable, empty.GetMode());
    EXPECT_FALSE(empty.GetSkipZero());

    EXPECT_EQ(5000000000ULL, Utl_File_Size(Gfc_uInt64(5000000000ULL)).GetSize().GetValue());
    // The largest DWORD must stay positive when widened to 64 bits.
    EXPECT_EQ(4294967295ULL, Utl_File_Size(DWORD(4294967295UL)).GetSize().GetValue());

    WIN32_FIND_DATAA found = {};
    // The halves join as 1 * 4294967296 + 2 = 4294967298.
    found.nFileSizeHigh = 1;
    found.nFileSizeLow = 2;
    Utl_File_Size size(Utl_File_Size::modeGrouped, true);
    size = found;
    EXPECT_EQ(4294967298ULL, size.GetSize().GetValue());
    EXPECT_EQ(Utl_File_Size::modeGrouped, size.GetMode());  // only the size changes
    // A directory counts as size 0, even though the size fields still hold 1 and 2.
    found.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    size = found;
    EXPECT_EQ(0ULL, size.GetSize().GetValue());

    Utl_File_Size copy(size);
    EXPECT_EQ(Utl_File_Size::modeGrouped, copy.GetMode());
    EXPECT_TRUE(copy.GetSkipZero());
}

TEST(UtlFileSize, CompareIsUnsignedOverAll64Bits) {
    // The two sizes differ by one across the 32-bit border. Their low halves are 0xFFFFFFFF and 0,
    // so a comparison of the low halves alone would give the opposite order.
    const Utl_File_Size small(Gfc_uInt64(0xFFFFFFFFULL));
    const Utl_File_Size large(Gfc_uInt64(0x100000000ULL));
    EXPECT_EQ(-1, small.Compare(large));
    EXPECT_EQ(1, large.Compare(small));
    EXPECT_EQ(0, large.Compare(Utl_File_Size(Gfc_uInt64(0x100000000ULL))));
}

TEST(UtlFileSize, RecordTextRoundTrip) {
    std::ostringstream os;
    kv_test::ScopedStreamMode mode(os, Stm_Flag_Delimiters);
    os << Utl_File_Size(Gfc_uInt64(0x100000005ULL));
    // The outer parentheses belong to the size, the inner ones to its 64-bit number, written as
    // high half and low half: 0x100000005 is 1 and 5.
    EXPECT_EQ("((1 ,5))", os.str());

    std::istringstream is(os.str());
    kv_test::ScopedStreamMode inMode(is, Stm_Flag_Delimiters);
    Utl_File_Size read;
    EXPECT_TRUE(static_cast<bool>(is >> read));
    EXPECT_EQ(0x100000005ULL, read.GetSize().GetValue());
}

TEST(UtlFileSize, DamagedTextFailsAndKeepsTheSize) {
    // Both halves can be read before the wrong closing character turns up, so the reader may
    // change its object only after the whole text has proved good. The 7 set below must survive.
    std::istringstream is("((1 ,5]");
    kv_test::ScopedStreamMode mode(is, Stm_Flag_Delimiters);
    Utl_File_Size read(DWORD(7));
    is >> read;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(7ULL, read.GetSize().GetValue());
}
