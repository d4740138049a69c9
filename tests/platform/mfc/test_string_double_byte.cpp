// CString under a double-byte ANSI code page (Japanese, 932): the second byte of a
// character may equal an ASCII character ("\x95\x5C" holds a backslash), and no search,
// trim or reversal may split a character there. Runs only where the code page is 932
// (under Wine: LANG=ja_JP.UTF-8).
#include <gtest/gtest.h>
#include <afx.h>

#include <string>

#include "support/code_page.h"
#include "support/test_text.h"

namespace {

using kv_test::kKanjiEndingInBackslash;  // one character; its second byte is '\'

class CStringDoubleByte : public kv_test::Japanese_Code_Page_Test {};

}  // namespace

TEST_F(CStringDoubleByte, SearchesNeverMatchASecondByte) {
    const CString path = CString("C:") + kKanjiEndingInBackslash + "\\" + kKanjiEndingInBackslash;
    EXPECT_EQ(4, path.Find('\\'));
    EXPECT_EQ(4, path.ReverseFind('\\'));
    EXPECT_EQ(4, path.Find("\\"));
    EXPECT_EQ(4, path.FindOneOf("\\/"));
    EXPECT_EQ(-1, CString(kKanjiEndingInBackslash).Find('\\'));
    EXPECT_EQ(2, path.Find(kKanjiEndingInBackslash));
    EXPECT_EQ("C:" + std::string(kKanjiEndingInBackslash), kv_test::BytesOf(path.SpanExcluding("\\")));
}

TEST_F(CStringDoubleByte, TrimAndReverseKeepCharactersWhole) {
    CString s = CString("x") + kKanjiEndingInBackslash;
    s.TrimRight('\\');
    EXPECT_EQ("x\x95\x5C", kv_test::BytesOf(s));
    s.TrimRight("\\");
    EXPECT_EQ("x\x95\x5C", kv_test::BytesOf(s));
    s += "\\\\";
    s.TrimRight('\\');
    EXPECT_EQ("x\x95\x5C", kv_test::BytesOf(s));
    s.MakeReverse();
    EXPECT_EQ("\x95\x5Cx", kv_test::BytesOf(s));
}
