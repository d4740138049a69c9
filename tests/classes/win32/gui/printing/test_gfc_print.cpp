// The print job on its own, on a recorded printer: pages started and ended as the body fills
// them, headers and footers on every page at the places their kinds say, margins measured from
// the paper's edge, a document per page, columns and text with line ends; a printer that
// fails at any step is reported with its error, a cancelled print dialog prints nothing, and
// a printer that does not exist is not opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "recording_printer.h"
#include "support/frame_test_app.h"
#include "support/throws_own.h"

using kv_test::Printed_Text;
using kv_test::Recording_Printer;
using kv_test::ThrowsOwn;

namespace {

// Every expected place below follows from the recorded page: a printable area of 1000 by 1400
// units, 100 units to the inch, 10 to a character and 20 to a line, counted from the printable
// corner. With half-inch margins the text area runs from x 40 to x 960, so it is 920 wide.
class PrintJob : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(job.openPrinter("Test Printer")); }

    // Half-inch margins: 50 units less the unprintable edge (10 at the sides, 20 at top and
    // bottom): left and right 40, top and bottom 30.
    void HalfInchMargins() { job.setMargins(500, 500, 500, 500); }

    // Members are destroyed in reverse order, so the job goes first, while the printer it was
    // opened on and the application still exist.
    kv_test::FrameTestApp app{"PrintJob"};
    Recording_Printer printer;
    Gfc_Print job;
};

// Both ends are included: Lines(65, 70) gives six entries, and a last below first gives none.
std::vector<std::string> Lines(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

}  // namespace

TEST_F(PrintJob, TheBodyFillsPagesBetweenHeadersAndFooters) {
    HalfInchMargins();
    job.addHeader(1, Gfc_Print::Left, "Report");
    job.addHeader(1, Gfc_Print::Right, "Today");
    // An empty footer line prints no text but still takes its 20 units, so it counts as one of the
    // three lines taken from the body.
    job.addFooter(1, Gfc_Print::Blank, "");
    job.addFooter(2, Gfc_Print::PageCentred, "Page %d");
    // (1400 - 3 lines of 20 - 30 - 30) / 20
    EXPECT_EQ(64, job.bodyLinesPerPage());
    // The division rounds up: 70 lines need a second page for the last six, while exactly 64 fill
    // one page and add no empty one.
    EXPECT_EQ(2, job.pagesFor(70));
    EXPECT_EQ(1, job.pagesFor(64));

    job.startDocument("Report");
    for (const std::string& line : Lines(1, 70)) ASSERT_TRUE(job.printLine(line.c_str(), static_cast<int>(line.size())));
    job.endDocument();

    // The job starts and ends the pages itself; the caller only sends lines. The page still open
    // at the end is ended before the document is.
    EXPECT_EQ((std::vector<std::string>{"startDoc Report", "startPage", "endPage", "startPage", "endPage", "endDoc"}),
              printer.events);
    // Texts are compared in the order they were printed: headers, then body, then footer. The
    // empty footer line leaves no entry.
    std::vector<std::string> first = {"Report", "Today"};
    for (const std::string& line : Lines(1, 64)) first.push_back(line);
    first.push_back("Page 1");
    EXPECT_EQ(first, printer.TextsOn(1));
    std::vector<std::string> second = {"Report", "Today"};
    for (const std::string& line : Lines(65, 70)) second.push_back(line);
    second.push_back("Page 2");
    EXPECT_EQ(second, printer.TextsOn(2));

    struct Place {
        const char* text;
        int page, x, y;
    } places[] = {
        {"Report", 1, 40, 30},
        {"Today", 1, 960 - 50, 30},  // ends at the right margin
        {"line 1", 1, 40, 50},       // below the one header line
        {"line 64", 1, 40, 50 + 63 * 20},
        {"line 65", 2, 40, 50},
        // The last footer line ends at the bottom margin: 1400 - 30 - 20; centred: 40 + (920 - 60) / 2.
        {"Page 1", 1, 470, 1350},
        {"Page 2", 2, 470, 1350},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.text);
        const Printed_Text* printed = printer.Find(place.text, place.page);
        ASSERT_NE(nullptr, printed);
        EXPECT_EQ(place.x, printed->x);
        EXPECT_EQ(place.y, printed->y);
    }
    // A body line is cut at the right margin.
    EXPECT_EQ(960, printer.Find("line 1")->clip.right);
}

TEST_F(PrintJob, EachKindOfHeaderItemSitsWhereItsKindSays) {
    HalfInchMargins();
    // Each case gets a header line of its own, so only x depends on the kind. A page kind with
    // empty text prints the bare number. The percentage is taken of 960, the right margin's x, and
    // not of the 920 between the margins: 50 gives 40 + 480 = 520.
    struct Case {
        int kind;
        const char* text;
        int parameter;
        const char* printed;
        int x;
    } cases[] = {
        {Gfc_Print::AtColumn, "col", 3, "col", 40 + 3 * 10},
        {Gfc_Print::Left, "left", 0, "left", 40},
        {Gfc_Print::Right, "right", 0, "right", 960 - 50},
        {Gfc_Print::Centred, "mid", 0, "mid", 40 + (920 - 30) / 2},
        {Gfc_Print::PageLeft, "", 0, "1", 40},
        {Gfc_Print::PageRight, "p%d", 0, "p1", 960 - 20},
        {Gfc_Print::PageCentred, "-%d-", 0, "-1-", 40 + (920 - 30) / 2},
        {Gfc_Print::Blank, "blank", 0, "blank", 40},
        {Gfc_Print::AtPercent, "half", 50, "half", 40 + 960 / 2},
        {Gfc_Print::AtPercent, "over", 250, "over", 40 + 960},  // at most 100 percent
    };
    int line = 1;
    for (const Case& c : cases) job.addHeader(line++, c.kind, c.text, c.parameter);
    // The loop has left line at 11, one past the ten cases, so the rule gets the next free header
    // line.
    job.addHeader(line, Gfc_Print::Rule, "");
    job.startDocument("Kinds");
    job.printLine("body", 4);
    job.endDocument();
    // Counting restarts so that the loop can derive each y from the line number. It ends at 11
    // again, which the checks on the rule and the body rely on: the rule at 30 + 200 + 10 = 240,
    // the body at 30 + 220 = 250.
    line = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        const Printed_Text* printed = printer.Find(c.printed, 1);
        ASSERT_NE(nullptr, printed);
        EXPECT_EQ(c.x, printed->x);
        EXPECT_EQ(30 + 20 * (line++ - 1), printed->y);
    }
    ASSERT_EQ(1u, printer.rules.size());
    EXPECT_EQ(40, printer.rules[0].x1);
    EXPECT_EQ(960, printer.rules[0].x2);
    EXPECT_EQ(30 + 20 * (line - 1) + 10, printer.rules[0].y) << "half a line below the rule line's top";
    EXPECT_EQ(30 + 20 * line, printer.Find("body")->y) << "the body starts below the last header line";
}

TEST_F(PrintJob, APageCrowdedByMarginsAndHeadersStillCarriesOneLine) {
    job.setMargins(500, 7000, 500, 7000);  // top and bottom 680 of 1400
    job.addHeader(1, Gfc_Print::Left, "H");
    job.addFooter(1, Gfc_Print::PageLeft, "");
    // The margins leave 1400 - 1360 = 40 units, and the header and footer take both lines. The
    // result of zero is raised to one, as otherwise no page could ever take a body line.
    EXPECT_EQ(1, job.bodyLinesPerPage());
    job.startDocument("Crowded");
    for (const std::string& line : Lines(1, 3)) job.printLine(line.c_str(), static_cast<int>(line.size()));
    job.endDocument();
    EXPECT_EQ(3, printer.page);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ((std::vector<std::string>{"H", "line " + std::to_string(page), std::to_string(page)}), printer.TextsOn(page));
}

TEST_F(PrintJob, WithADocumentPerPageEachPageIsAJobOfItsOwnUnderTheSameName) {
    // With no header or footer here, the 40 units left hold two body lines, so four lines make two
    // pages and therefore two documents.
    job.setMargins(500, 7000, 500, 7000);  // two lines a page
    job.setPagination(true, true);
    job.startDocument("Notes");
    for (const std::string& line : Lines(1, 4)) job.printLine(line.c_str(), static_cast<int>(line.size()));
    job.endDocument();
    EXPECT_EQ((std::vector<std::string>{"startDoc Notes", "startPage", "endPage", "endDoc", "startDoc Notes", "startPage",
                                        "endPage", "endDoc"}),
              printer.events);
}

TEST_F(PrintJob, ColumnsStartAtTheirPlacesAndEachIsCutBeforeTheNext) {
    HalfInchMargins();
    // Positions are in characters from the left margin and name the second and later columns; the
    // first starts at the margin. So 10 gives 40 + 100 = 140, and the column before it is cut one
    // character earlier, at 130. The last column has no neighbour and runs to 960.
    const int positions[] = {10, 25};
    job.startDocument("Columns");
    ASSERT_TRUE(job.printColumns("name\tsize\tdate", 2, positions, false));
    // With the last argument true the position is a percentage: half of 960 is 480, so the second
    // column starts at 520 and the first is cut at 510.
    const int percent[] = {50};
    ASSERT_TRUE(job.printColumns("left\tright", 1, percent, true));
    // One position asks for two columns, but the text has no tab to split at, so the call answers
    // false.
    EXPECT_FALSE(job.printColumns("no tab here", 1, positions, false));
    job.endDocument();
    struct Place {
        const char* text;
        int x, y, clipRight;
    } places[] = {
        {"name", 40, 30, 40 + 100 - 10},
        {"size", 140, 30, 40 + 250 - 10},
        {"date", 290, 30, 960},
        {"left", 40, 50, 40 + 480 - 10},
        {"right", 520, 50, 960},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.text);
        const Printed_Text* printed = printer.Find(place.text);
        ASSERT_NE(nullptr, printed);
        EXPECT_EQ(place.x, printed->x);
        EXPECT_EQ(place.y, printed->y);
        EXPECT_EQ(place.clipRight, printed->clip.right);
    }
}

TEST_F(PrintJob, TextWithLineEndsGoesDownAndBackAndOnToTheNextPage) {
    HalfInchMargins();
    job.startDocument("Text");
    const char text[] = "one\ntwo\rX\fthree";
    // The length leaves out the terminating null, which sizeof counts.
    job.printText(text, sizeof text - 1);
    job.endDocument();
    struct Place {
        const char* text;
        int page, x, y;
    } places[] = {
        {"one", 1, 40, 30},
        {"two", 1, 40, 50},
        {"X", 1, 40, 50},  // back at the margin on the same line
        {"three", 2, 40, 30},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.text);
        const Printed_Text* printed = printer.Find(place.text);
        ASSERT_NE(nullptr, printed);
        EXPECT_EQ(place.page, printed->page);
        EXPECT_EQ(place.x, printed->x);
        EXPECT_EQ(place.y, printed->y);
    }
    // The position stays behind the last text printed: five characters of 10 past the left margin.
    EXPECT_EQ(40 + 50, job.currentX()) << "after the last run";
    EXPECT_EQ(2, printer.page);
}

TEST_F(PrintJob, APrinterThatFailsAtAnyStepIsReportedWithItsError) {
    struct Case {
        const char* step;
        std::vector<std::string> before;  // what the printer did before it failed
    } cases[] = {
        {"startDoc", {}},
        {"startPage", {"startDoc F"}},
        {"endPage", {"startDoc F", "startPage"}},
        {"endDoc", {"startDoc F", "startPage", "endPage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Made after the fixture's own printer, this one receives the job opened below. A fresh
        // pair for each case keeps events and errors apart.
        Recording_Printer failing;
        failing.failAt = c.step;
        failing.failError = ERROR_OUT_OF_PAPER;
        Gfc_Print failingJob;
        ASSERT_TRUE(failingJob.openPrinter("Test Printer"));
        // Starting from zero makes a missing exception show up as a wrong error as well.
        long error = 0;
        // The three calls pass through all four printer steps, and the exception ends the sequence
        // at the failing one. With startPage failing, for example, only "startDoc F" has been
        // recorded.
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_System_Call>(
            [&] {
                failingJob.startDocument("F");
                failingJob.printLine("x", 1);
                failingJob.endDocument();
            },
            [&](Exc_Bad_System_Call& e) { error = e.GetPrimaryError(); }));
        EXPECT_EQ(static_cast<long>(ERROR_OUT_OF_PAPER), error);
        EXPECT_EQ(c.before, failing.events);
        // A job that started is abandoned on the printer; one that never started is not.
        const int aborted = failingJob.abortDocument();
        // Even when endDoc fails, after the page has ended, the job still counts as started and
        // can be abandoned.
        EXPECT_EQ(std::string(c.step) == "startDoc" ? -1 : 1, aborted);
    }
}

TEST_F(PrintJob, WithoutAPrinterNothingIsPrintedAndStepsThatNeedOneSaySo) {
    Gfc_Print idle;
    // Without a printer, printing a line and setting a font answer false, while starting a
    // document and showing the dialog throw. Callers have to handle both ways.
    EXPECT_FALSE(idle.printLine("x", 1));
    EXPECT_FALSE(idle.setFont(LOGFONTA{}));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { idle.startDocument("x"); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { idle.doPrintDialog(); }));
    EXPECT_EQ(-1, idle.abortDocument());
    EXPECT_FALSE(idle.openPrinter("No Such Printer"));
    EXPECT_TRUE(printer.events.empty());
    EXPECT_TRUE(printer.texts.empty());
}

TEST_F(PrintJob, TheSystemOpensNoPrinterThatDoesNotExist) {
    // The system's own printers: this machine has none, by name or by default.
    Osc_Hook_Scope systemDevice(Gfc_Print_Device::installedHook(), nullptr);
    // Opened while the hook is empty, so the name goes to the system's own printers and not to the
    // fixture's recorded one.
    Gfc_Print real;
    EXPECT_FALSE(real.openPrinter("No Such Printer"));
    EXPECT_FALSE(real.openPrinter(""));
}

TEST_F(PrintJob, ThePrintDialogsAnswerDecides) {
    printer.dialogAnswer = IDCANCEL;
    EXPECT_EQ(IDCANCEL, job.doPrintDialog());
    printer.dialogAnswer = IDOK;
    EXPECT_EQ(IDOK, job.doPrintDialog());
    // Neither answer starts a document: the dialog only returns the choice, and printing is left
    // to the caller.
    EXPECT_EQ((std::vector<std::string>{"dialog", "dialog"}), printer.events);
}

TEST_F(PrintJob, TheDialogOffersPagesAndTheSelectionAsAsked) {
    CPrintInfo* info = job.getPrintInfo();
    ASSERT_NE(nullptr, info);
    // A reference, so each check reads the flags as the latest call left them.
    DWORD& flags = info->m_pPD->m_pd.Flags;
    job.setPageOptions(true, true);
    EXPECT_EQ(0u, flags & PD_NOPAGENUMS);
    EXPECT_NE(0u, flags & PD_PAGENUMS);
    job.setMaxPage(7);
    EXPECT_EQ(7, info->m_pPD->m_pd.nMaxPage);
    // While a page range is selected, a new maximum leaves the range's end alone.
    EXPECT_NE(7, info->m_pPD->m_pd.nToPage) << "a chosen range keeps its end";
    // The second argument asks for the range to be selected, but has no effect when page numbers
    // are not offered.
    job.setPageOptions(false, true);
    EXPECT_NE(0u, flags & PD_NOPAGENUMS);
    EXPECT_EQ(0u, flags & PD_PAGENUMS);
    job.setMaxPage(5);
    // With no range selected, the end follows the maximum.
    EXPECT_EQ(5, info->m_pPD->m_pd.nToPage);
    EXPECT_FALSE(job.isSelectionChosen());
    job.setSelectionOption(true);
    EXPECT_EQ(0u, flags & PD_NOSELECTION);
    EXPECT_TRUE(job.isSelectionChosen());
}

namespace {

// The window a print dialog belongs to (what the dialog keeps from its making).
struct Print_Dialog_Parent : CPrintDialog {
    // The member is protected in the framework's class. Naming it through a derived struct gives
    // access, and the resulting member pointer works on a plain CPrintDialog without a cast.
    static CWnd* Of(CPrintDialog& dialog) { return dialog.*(&Print_Dialog_Parent::m_pParentWnd); }
};

// Copies what the dialog holds at the moment it would be shown, then lets the recording printer
// log the event and give its answer.
class Parent_Watching_Printer : public Recording_Printer {
public:
    INT_PTR printDialog(CPrintDialog& dialog) override {
        parent = Print_Dialog_Parent::Of(dialog);
        flags = dialog.m_pd.Flags;
        maxPage = dialog.m_pd.nMaxPage;
        return Recording_Printer::printDialog(dialog);
    }
    CWnd* parent = nullptr;
    DWORD flags = 0;
    int maxPage = 0;
};

}  // namespace

TEST_F(PrintJob, ThePrintDialogBelongsToTheWindowItIsGivenAndKeepsWhatWasAsked) {
    // The fixture's job was opened before this printer existed, yet its dialog arrives here: the
    // device is looked up when the dialog is shown, not kept from the opening.
    Parent_Watching_Printer watching;
    CWnd owner;
    // A real window is needed as owner; without WS_VISIBLE it does not appear on the screen.
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    job.setPageOptions(false, false);
    job.setMaxPage(3);
    job.setDialogParent(&owner);
    EXPECT_EQ(IDOK, job.doPrintDialog());
    EXPECT_EQ(&owner, watching.parent);
    EXPECT_NE(0u, watching.flags & PD_NOPAGENUMS);
    EXPECT_EQ(3, watching.maxPage);

    // Without print information there is no dialog to give a window.
    Gfc_Print idle;
    // A job with no printer opened has no print information, so this call must simply return.
    idle.setDialogParent(&owner);
    EXPECT_EQ(nullptr, idle.getPrintInfo());
    owner.DestroyWindow();
}
