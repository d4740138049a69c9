// Direct access to a CString's characters: GetBuffer, ReleaseBuffer and their kin.
#include <gtest/gtest.h>
#include <afx.h>

#include <cstring>
#include <string>

#include "support/test_text.h"

TEST(CStringBuffer, WriteThroughGetBufferThenReleaseUpToTheNul) {
    // GetBuffer(100) grants at least 100 writable characters and keeps "keep" in front, so the 24
    // characters copied in and their NUL fit.
    CString s("keep");
    LPTSTR buffer = s.GetBuffer(100);
    ASSERT_NE(nullptr, buffer);
    EXPECT_STREQ("keep", buffer);  // the text is kept
    EXPECT_GE(s.GetAllocLength(), 100);
    std::strcpy(buffer, "written by a system call");
    // The write went past the string's own bookkeeping. Without a length, ReleaseBuffer measures
    // up to the first NUL and so finds 24; any use of the string before this call could still go
    // by the old length, 4.
    s.ReleaseBuffer();
    EXPECT_EQ("written by a system call", kv_test::BytesOf(s));
    EXPECT_EQ(24, s.GetLength());
}

TEST(CStringBuffer, ExplicitLengthsKeepEmbeddedNuls) {
    CString s;
    LPTSTR buffer = s.GetBuffer(5);
    std::memcpy(buffer, "a\0b\0c", 5);
    // The length has to be given: measured up to the first NUL, the text would end after "a".
    s.ReleaseBuffer(5);
    EXPECT_EQ(std::string("a\0b\0c", 5), kv_test::BytesOf(s));
    EXPECT_EQ('\0', static_cast<LPCTSTR>(s)[5]);
    EXPECT_EQ(std::string("b\0c", 3), kv_test::BytesOf(s.Mid(2)));

    CString copy(s);
    EXPECT_EQ(5, copy.GetLength());
    s.ReleaseBuffer(-1);  // now up to the first NUL
    EXPECT_EQ("a", kv_test::BytesOf(s));
}

TEST(CStringBuffer, ReleaseShortensAndEndsWithANul) {
    CString s("abcdef");
    s.GetBuffer(0);
    s.ReleaseBuffer(3);
    EXPECT_EQ("abc", kv_test::BytesOf(s));
    EXPECT_STREQ("abc", static_cast<LPCTSTR>(s));
    s.GetBuffer(0);
    s.ReleaseBuffer(0);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringBuffer, GetBufferOfAnEmptyStringIsWritable) {
    CString s;
    LPTSTR buffer = s.GetBuffer(0);
    ASSERT_NE(nullptr, buffer);
    buffer[0] = '\0';
    s.ReleaseBuffer();
    EXPECT_TRUE(s.IsEmpty());
    CString other;
    EXPECT_STREQ("", static_cast<LPCTSTR>(other));  // no other empty string was touched
}

TEST(CStringBuffer, GetBufferSetLengthFreeExtraAndLock) {
    CString s("ab");
    // The length is 4 at once, so no ReleaseBuffer follows, but places 2 and 3 have no defined
    // content until they are written.
    LPTSTR buffer = s.GetBufferSetLength(4);
    EXPECT_EQ(4, s.GetLength());
    buffer[2] = 'c';
    buffer[3] = 'd';
    EXPECT_EQ("abcd", kv_test::BytesOf(s));
    EXPECT_EQ('\0', buffer[4]);

    s.GetBuffer(500);
    s.ReleaseBuffer();
    EXPECT_GE(s.GetAllocLength(), 500);
    s.FreeExtra();
    // FreeExtra cuts the room from 500 or more down to the length, which can move the text, so
    // pointers taken earlier must not be used after it.
    EXPECT_EQ(4, s.GetAllocLength());
    EXPECT_EQ("abcd", kv_test::BytesOf(s));

    LPTSTR locked = s.LockBuffer();
    locked[0] = 'A';
    s.UnlockBuffer();
    EXPECT_EQ("Abcd", kv_test::BytesOf(s));
    CString copy(s);
    // Whether or not the copy shares its characters with s at first, a write to it must not reach
    // s.
    copy.SetAt(1, 'B');
    EXPECT_EQ("Abcd", kv_test::BytesOf(s));
}
