// The tests' file printer itself: a page drawn with the system's own calls comes back as the
// words and the rule drawn, at the places they were drawn, under the job's name; each job is
// read on its own.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/file_printer.h"

using kv_test::File_Printer;
using kv_test::Printed_Job;

TEST(FilePrinter, APageComesBackAsItsWordsAndRulesWhereTheyWereDrawn) {
    File_Printer printer("file-printer-itself");
    ASSERT_EQ("", printer.Failure());
    HDC dc = File_Printer::CreateDC();
    ASSERT_NE(nullptr, dc);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    HFONT font = ::CreateFontA(-dpi / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                               "Courier New");
    HGDIOBJ old = ::SelectObject(dc, font);
    for (const char* name : {"First job", "Second job"}) {
        DOCINFOA info = {sizeof info};
        info.lpszDocName = name;
        ASSERT_GT(::StartDocA(dc, &info), 0);
        ASSERT_GT(::StartPage(dc), 0);
        ::TextOutA(dc, 300, 600, name, lstrlenA(name));
        ::MoveToEx(dc, 300, 900, nullptr);
        ::LineTo(dc, 1500, 900);
        ASSERT_GT(::EndPage(dc), 0);
        ASSERT_GT(::StartPage(dc), 0);
        ::TextOutA(dc, 600, 300, "Second page", 11);
        ASSERT_GT(::EndPage(dc), 0);
        ASSERT_GT(::EndDoc(dc), 0);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);

    ASSERT_TRUE(printer.WaitForJobs(2));
    const Printed_Job second = printer.Read(2);
    ASSERT_EQ("", second.failure);
    EXPECT_EQ("Second job", second.title);
    EXPECT_EQ(2, second.pages);
    const kv_test::Printed_Word* word = second.Find("Second", 1);
    ASSERT_NE(nullptr, word);
    // The left edge within a pixel or two; the glyphs' top a little below the cell's top.
    EXPECT_NEAR(300, word->x, 3);
    EXPECT_GE(word->top, 600 - 3);
    EXPECT_LT(word->top, 600 + dpi / 12);
    EXPECT_EQ((std::vector<std::string>{"Second page"}), second.Lines(2, dpi / 6.0));
    ASSERT_EQ(1u, second.rules.size());
    EXPECT_EQ(1, second.rules[0].page);
    EXPECT_NEAR(900, second.rules[0].y, 3);
    EXPECT_NEAR(300, second.rules[0].x1, 3);
    EXPECT_NEAR(1500, second.rules[0].x2, 3);
    EXPECT_EQ("First job", printer.Read(1).title);
    // The pictures of the pages are kept.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(File_Printer::WindowsPath(second.folder + "/page-2.png").c_str()));
}
