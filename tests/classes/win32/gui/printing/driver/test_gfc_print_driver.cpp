// The print job on a real printer driver (Wine's PostScript driver on the tests' file
// printer), read back from what the driver made: every kind of header and footer item where
// its kind puts it, the body filling pages between them, text with line ends and tabs,
// columns by percent and by characters, a document per page; a job whose printer fails in the
// middle is abandoned (nothing reaches the printer) and the next job prints.
//
// The expected places come from the printer's own measures, taken here with the system's
// calls: its resolution and unprintable edge, and the height and width of the print font
// (Courier New, whose characters are all one width).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_device.h"
#include "classes/win32/gui/printing/gfc_print_lines.h"
#include "support/file_printer.h"
#include "support/frame_test_app.h"

using kv_test::File_Printer;
using kv_test::Printed_Job;
using kv_test::Printed_Word;

namespace {

// 12-point Courier New at the printer's resolution.
LOGFONTA PrintFont(int dpi) {
    LOGFONTA font = {};
    // A negative height asks for the size of the characters themselves, without the internal
    // leading. At 600 dots per inch, 12 * 600 / 72 gives -100.
    font.lfHeight = -::MulDiv(12, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
    return font;
}

// The font's measures on the printer, taken without the print job.
struct Font_Measures {
    // Both measures are in the printer's dots. They stay 0 when no device context could be made,
    // which SetUp turns into a failure.
    int lineHeight = 0;
    int charWidth = 0;
};

// Selects the font into a device context of its own and reads the measures there, so that the
// expected places don't depend on the job under test. The old font goes back in before the new one
// is deleted, since a font must not be deleted while it is selected.
Font_Measures MeasureFont() {
    Font_Measures m;
    HDC dc = File_Printer::CreateDC();
    if (!dc) return m;
    const LOGFONTA logical = PrintFont(::GetDeviceCaps(dc, LOGPIXELSY));
    HFONT font = ::CreateFontIndirectA(&logical);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    // The step from one line to the next includes the external leading, which tmHeight leaves out.
    m.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, "x", 1, &size);
    // One character is enough, because the face is fixed pitch.
    m.charWidth = size.cx;
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return m;
}

class DriverPrintJob : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so the tests can rely on an open
    // printer and a font set.
    void SetUp() override {
        ASSERT_EQ("", printer.Failure());
        // Also keeps the divisions by the line height in the tests from dividing by zero.
        ASSERT_GT(font.lineHeight, 0);
        ASSERT_TRUE(job.openPrinter(File_Printer::kName));
        ASSERT_TRUE(job.setFont(PrintFont(printer.Measures().dpiY)));
        // One inch all round, measured from the paper's edge.
        job.setMargins(1000, 1000, 1000, 1000);
    }

    // Device coordinates start at the printable area's corner, not at the paper's. With 600 dots
    // per inch and an unprintable edge of 150, the one-inch margin is at x = 450.
    int Left() const { return printer.Measures().dpiX - printer.Measures().offsetX; }
    int Top() const { return printer.Measures().dpiY - printer.Measures().offsetY; }
    // Mirrors the left inset: with a width of 4800 and Left() at 450, the right margin starts at
    // 4350.
    int Right() const { return printer.Measures().width - Left(); }  // where the right margin starts
    int Bottom() const { return printer.Measures().height - Top(); }
    // Lines count from 1, as in addHeader and addFooter, so LineTop(1) is Top().
    int LineTop(int line) const { return Top() + font.lineHeight * (line - 1); }

    // A word printed in the text cell whose top is y: the glyphs' top lies at most a third
    // of a line below the cell's top.
    ::testing::AssertionResult At(const Printed_Job& printed, const std::string& text, int page, double x, double y) {
        const Printed_Word* word = printed.Find(text, page);
        if (!word) return ::testing::AssertionFailure() << "\"" << text << "\" is not on page " << page;
        // A quarter of a character allows for rounding, yet a word one column off still fails.
        const double slack = font.charWidth / 4.0;
        // The range is uneven because glyphs start below the top of their cell. With a line height
        // of 113 and y = 1000, a top from 998 to about 1037 passes, so a word one line off fails.
        if (word->x < x - slack || word->x > x + slack || word->top < y - 2 || word->top > y + font.lineHeight / 3.0)
            return ::testing::AssertionFailure() << "\"" << text << "\" at (" << word->x << ", " << word->top
                                                 << "), not (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }

    // Runs while the fixture is being constructed, when the current test is already known, so the
    // tests of this fixture each give the printer a name of their own.
    std::string ArtifactName() const {
        return std::string("gfc-print-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // The members are constructed in this order and destroyed in reverse: the printer exists
    // before MeasureFont opens a device context on it, and the job goes before the printer and the
    // application.
    kv_test::FrameTestApp app{"DriverPrintJob"};
    File_Printer printer{ArtifactName()};
    Font_Measures font = MeasureFont();
    Gfc_Print job;
};

// Three digits with leading zeros keep the texts equally long up to 999.
std::string Numbered(int i) {
    char text[16];
    wsprintfA(text, "line-%03d", i);
    return text;
}

}  // namespace

// Gives each kind a header line of its own, so that one printed page checks them all. The expected
// x of each is worked out from the margins and the character width alone.
TEST_F(DriverPrintJob, EveryKindOfHeaderAndFooterItemSitsWhereItsKindSays) {
    const int cw = font.charWidth;
    struct Case {
        int kind;
        const char* text;
        int parameter;
        const char* printed;
        int width;  // printed characters
        int x;      // from the left margin, worked out below
    } cases[] = {
        {Gfc_Print::AtColumn, "column", 7, "column", 6, 0},
        {Gfc_Print::Left, "left", 0, "left", 4, 0},
        {Gfc_Print::Right, "right", 0, "right", 5, 0},
        {Gfc_Print::Centred, "centred", 0, "centred", 7, 0},
        {Gfc_Print::PageLeft, "", 0, "1", 1, 0},
        {Gfc_Print::PageRight, "p%d", 0, "p1", 2, 0},
        {Gfc_Print::PageCentred, "-%d-", 0, "-1-", 3, 0},
        {Gfc_Print::Blank, "blank", 0, "blank", 5, 0},
        {Gfc_Print::AtPercent, "half", 50, "half", 4, 0},
    };
    const int left = Left(), right = Right();
    for (Case& c : cases) {
        switch (c.kind) {
            case Gfc_Print::AtColumn: c.x = left + c.parameter * cw; break;
            case Gfc_Print::Right:
            // Right-aligned text ends at the margin. The width is that of the printed text, so
            // "p%d" counts as the two characters of "p1".
            case Gfc_Print::PageRight: c.x = right - c.width * cw; break;
            case Gfc_Print::Centred:
            // Half of what the text leaves free goes before it. With margins at 450 and 4350 and
            // characters 60 wide, "centred" takes 420 and starts at 450 + 3480 / 2 = 2190.
            case Gfc_Print::PageCentred: c.x = left + (right - left - c.width * cw) / 2; break;
            // The percentage is of the right margin's x, not of the width between the margins, and
            // is added to the left margin: 450 + 4350 * 50 / 100 = 2625.
            case Gfc_Print::AtPercent: c.x = left + right * c.parameter / 100; break;
            // Left, PageLeft and Blank all start at the left margin.
            default: c.x = left;
        }
    }
    int line = 1;
    for (const Case& c : cases) job.addHeader(line++, c.kind, c.text, c.parameter);
    const int ruleLine = line;
    job.addHeader(ruleLine, Gfc_Print::Rule, "");
    // Footers on three lines, the last ending at the bottom margin.
    job.addFooter(1, Gfc_Print::Left, "foot-one");
    job.addFooter(3, Gfc_Print::PageRight, "Page-%d");
    job.startDocument("Kinds");
    job.printLine("body", 4);
    job.endDocument();

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    EXPECT_EQ("Kinds", printed.title);
    EXPECT_EQ(1, printed.pages);
    line = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_TRUE(At(printed, c.printed, 1, c.x, LineTop(line++)));
    }
    ASSERT_EQ(1u, printed.rules.size());
    EXPECT_NEAR(LineTop(ruleLine) + font.lineHeight / 2, printed.rules[0].y, 3) << "half a line below its line's top";
    EXPECT_NEAR(left, printed.rules[0].x1, 3);
    EXPECT_NEAR(right, printed.rules[0].x2, 3);
    EXPECT_TRUE(At(printed, "body", 1, left, LineTop(ruleLine + 1))) << "the body starts below the last header line";
    // The highest footer line number, 3, sets the height of the footer block, which is counted up
    // from the bottom margin.
    const int footerTop = Bottom() - 3 * font.lineHeight;
    EXPECT_TRUE(At(printed, "foot-one", 1, left, footerTop));
    EXPECT_TRUE(At(printed, "Page-1", 1, right - 6 * cw, footerTop + 2 * font.lineHeight));
}

TEST_F(DriverPrintJob, TheBodyFillsEachPageWithAsManyLinesAsFitBetweenHeadersAndFooters) {
    job.addHeader(1, Gfc_Print::Left, "Report");
    // A blank footer prints nothing but takes a line, so one header and two footer lines come off
    // the body below.
    job.addFooter(1, Gfc_Print::Blank, "");
    job.addFooter(2, Gfc_Print::PageCentred, "Page %d");
    // The division drops a line that fits only in part: 5400 dots between the margins and lines of
    // 113 leave 5061 / 113, so 44 lines.
    const int perPage = (Bottom() - Top() - 3 * font.lineHeight) / font.lineHeight;
    ASSERT_EQ(perPage, job.bodyLinesPerPage());
    // Five lines more than a page holds make the second page a partly filled one.
    const int lines = perPage + 5;
    EXPECT_EQ(2, job.pagesFor(lines));
    job.startDocument("Pages");
    for (int i = 1; i <= lines; ++i) {
        const std::string text = Numbered(i);
        ASSERT_TRUE(job.printLine(text.c_str(), static_cast<int>(text.size())));
    }
    job.endDocument();

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    ASSERT_EQ(2, printed.pages);
    for (int page = 1; page <= 2; ++page) {
        std::vector<std::string> expected = {"Report"};
        for (int i = (page - 1) * perPage + 1; i <= std::min(lines, page * perPage); ++i) expected.push_back(Numbered(i));
        expected.push_back("Page " + std::to_string(page));
        EXPECT_EQ(expected, printed.Lines(page, font.lineHeight)) << "page " << page;
    }
    EXPECT_TRUE(At(printed, Numbered(perPage), 1, Left(), LineTop(perPage + 1)));
    EXPECT_TRUE(At(printed, Numbered(perPage + 1), 2, Left(), LineTop(2)));
    // "Page 2" is centred as a whole, six characters wide, and its digit comes after five of them.
    EXPECT_TRUE(At(printed, "2", 2, Left() + (Right() - Left() - 6 * font.charWidth) / 2 + 5 * font.charWidth,
                   Bottom() - font.lineHeight));
}

TEST_F(DriverPrintJob, TextWithLineFeedsReturnsFormFeedsAndTabs) {
    const int cw = font.charWidth;
    job.startDocument("Text");
    const char text[] = "one\ttwo\tthree\nfour\rX\nab\tc\fpage-two";
    // The length leaves out the terminating null, which would otherwise count as text.
    job.printText(text, static_cast<int>(sizeof text - 1));
    job.endDocument();

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    ASSERT_EQ(2, printed.pages);
    const int left = Left();
    EXPECT_TRUE(At(printed, "one", 1, left, LineTop(1)));
    // Stops are eight characters apart: "one" ends at 3 and goes on to 8, "two" ends at 11 and
    // goes on to 16.
    EXPECT_TRUE(At(printed, "two", 1, left + 8 * cw, LineTop(1))) << "a tab goes on to the next stop";
    EXPECT_TRUE(At(printed, "three", 1, left + 16 * cw, LineTop(1)));
    EXPECT_TRUE(At(printed, "four", 1, left, LineTop(2)));
    EXPECT_TRUE(At(printed, "X", 1, left, LineTop(2))) << "a return goes back to the margin on the same line";
    EXPECT_TRUE(At(printed, "ab", 1, left, LineTop(3)));
    EXPECT_TRUE(At(printed, "c", 1, left + 8 * cw, LineTop(3)));
    EXPECT_TRUE(At(printed, "page-two", 2, left, LineTop(1))) << "a form feed starts a page";
    // The last run, "page-two", is eight characters long, and ending the document leaves the
    // position as it was.
    EXPECT_EQ(left + 8 * cw, job.currentX()) << "after the last run";
}

TEST_F(DriverPrintJob, ColumnsByPercentAndByCharacters) {
    const int cw = font.charWidth;
    // Two stops place three pieces, since the first piece starts at the left margin.
    const int percent[] = {25, 60};
    const int characters[] = {12, 30};
    job.startDocument("Columns");
    ASSERT_TRUE(job.printColumns("p-one\tp-two\tp-three", 2, percent, true));
    ASSERT_TRUE(job.printColumns("c-one\tc-two\tc-three", 2, characters, false));
    // Two columns need two tabs in the text; with fewer, the call reports failure.
    EXPECT_FALSE(job.printColumns("too-few-tabs", 2, characters, false));
    job.endDocument();

    const Printed_Job printed = printer.Read(1);
    ASSERT_EQ("", printed.failure);
    const int left = Left(), right = Right();
    EXPECT_TRUE(At(printed, "p-one", 1, left, LineTop(1)));
    EXPECT_TRUE(At(printed, "p-two", 1, left + right * 25 / 100, LineTop(1)));
    EXPECT_TRUE(At(printed, "p-three", 1, left + right * 60 / 100, LineTop(1)));
    EXPECT_TRUE(At(printed, "c-one", 1, left, LineTop(2)));
    EXPECT_TRUE(At(printed, "c-two", 1, left + 12 * cw, LineTop(2)));
    EXPECT_TRUE(At(printed, "c-three", 1, left + 30 * cw, LineTop(2)));
}

TEST_F(DriverPrintJob, WithADocumentPerPageEachPageIsAJobOfItsOwnUnderOneName) {
    job.setPagination(true, true);
    job.addFooter(1, Gfc_Print::PageLeft, "Page %d");
    job.startDocument("Per page");
    // Two form feeds make three pages, and so three jobs.
    const char text[] = "first\fsecond\fthird";
    job.printText(text, static_cast<int>(sizeof text - 1));
    job.endDocument();

    ASSERT_TRUE(printer.WaitForJobs(3));
    ::Sleep(500);
    // Counted again after a pause, because the wait above is for three jobs and a surplus one
    // could arrive later.
    EXPECT_EQ(3, printer.JobCount()) << "the last page leaves no empty job";
    const char* words[] = {"first", "second", "third"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const Printed_Job printed = printer.Read(n);
        ASSERT_EQ("", printed.failure);
        EXPECT_EQ("Per page", printed.title);
        EXPECT_EQ(1, printed.pages);
        // The page number runs on from job to job: the third job has a single page, yet its footer
        // says "Page 3".
        EXPECT_EQ((std::vector<std::string>{words[n - 1], "Page " + std::to_string(n)}),
                  printed.Lines(1, font.lineHeight));
    }
}

namespace {

// The system's printer, failing once at the end of the page it is told.
class Failing_Device : public Gfc_Print_Device {
public:
    // Hands this object to the hook for as long as it lives, so that print jobs made meanwhile use
    // it as their device.
    Failing_Device() : m_installed(Gfc_Print_Device::installedHook(), this) {}
    int failAtPage = 0;  // 0: never
    int aborted = 0;
    int endPage(HDC dc) override {
        // The count goes up before it is compared, so it is at least 1 and a failAtPage of 0 never
        // matches. Being an equality, it fails one page only.
        if (++m_pages == failAtPage) {
            ::SetLastError(ERROR_OUT_OF_PAPER);
            return -1;
        }
        return Gfc_Print_Device::endPage(dc);
    }
    int abortDoc(HDC dc) override {
        // Counts the call and still passes it on, so that the system really drops the job.
        ++aborted;
        return Gfc_Print_Device::abortDoc(dc);
    }
    INT_PTR printDialog(CPrintDialog& dialog) override {
        // The user takes the printer the dialog offers. The settings it was handed are the
        // application's: the dialog's own come in their place.
        dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
        dialog.m_pd.Flags |= PD_RETURNDC;
        // GetDefaults fills in the default printer without showing a window, so the test needs
        // nobody to answer it.
        return dialog.GetDefaults() ? IDOK : IDCANCEL;
    }

private:
    int m_pages = 0;
    // Declared last, so it is destroyed first, before the other members of the device go.
    Osc_Hook_Scope<Gfc_Print_Device*> m_installed;
};

}  // namespace

TEST_F(DriverPrintJob, AJobWhosePrinterFailsInTheMiddleIsAbandonedAndTheNextOnePrints) {
    // The failing pass comes first, so the second shows that an abandoned job leaves nothing
    // behind that stops the next. Each pass has a new device with its page count at zero.
    for (int failAt : {2, 0}) {
        SCOPED_TRACE(failAt);
        Failing_Device device;
        device.failAtPage = failAt;
        // Jobs are counted from here, because both passes use the same printer.
        const int before = printer.JobCount();
        const CString reason = Gfc_PrintLines("Lines", nullptr, [](Gfc_Print& lines) {
            // The footer must be added before the lines are counted, since it takes one line from
            // each page's body.
            lines.addFooter(1, Gfc_Print::PageLeft, "Page %d");
            std::vector<CString> all;
            // Exactly three full pages, so a failure at page 2 falls in the middle and the good
            // pass must print 3 pages, with no empty fourth.
            for (int i = 1; i <= 3 * lines.bodyLinesPerPage(); ++i) all.push_back(Numbered(i).c_str());
            return all;
        });
        if (failAt) {
            EXPECT_FALSE(reason.IsEmpty());
            EXPECT_EQ(1, device.aborted);
            ::Sleep(1000);
            EXPECT_EQ(before, printer.JobCount()) << "nothing of an abandoned job reaches the printer";
        } else {
            EXPECT_EQ("", std::string(reason));
            EXPECT_EQ(0, device.aborted);
            ASSERT_TRUE(printer.WaitForJobs(before + 1));
            const Printed_Job printed = printer.Read(before + 1);
            ASSERT_EQ("", printed.failure);
            EXPECT_EQ("Lines", printed.title);
            EXPECT_EQ(3, printed.pages);
        }
    }
}

TEST(DriverPrintDevice, TheJobsOfAProgramPrintThroughTheSystemUnlessATestInstallsAnother) {
    EXPECT_EQ(nullptr, Gfc_Print_Device::installedHook().Get());
    // typeid of a reference to a polymorphic object gives its actual class, so a derived device
    // left installed would show up here.
    EXPECT_EQ(typeid(Gfc_Print_Device), typeid(Gfc_Print_Device::current()));
}
