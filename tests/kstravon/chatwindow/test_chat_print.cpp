// Printing the chat history on a recorded printer (this machine has none): the bar's Print
// reaches the bar through the frame's print command, the print dialog belongs to the bar and
// offers no page range, the history's lines follow one another on as many pages as they take
// under the frame's text with " - Chat History" and the time, numbered at the foot, long lines
// wrapped at a blank; the frame's print command prints the history only while the user is in
// the bar; a preview is not available; a cancelled dialog prints nothing; no printer, or one
// that fails, is reported.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "chat/request_chat.h"
#include "chat_bar_fixture.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_print.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/printing/recording_printer.h"
#include "support/message_pump.h"
#include "support/system_error_text.h"

using kv_test::Printed_Text;
using kv_test::Recording_Printer;

namespace {

const char kFrameText[] = "Kestravon+ to Bob";
const char kPrintTitle[] = "Kestravon+ to Bob - Chat History";

std::string PrintTime() {
    char when[128] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%B %d, %Y %H:%M", std::localtime(&now));
    return when;
}

// The window a print dialog belongs to (what the dialog keeps from its making).
struct Dialog_Parent : CPrintDialog {
    static CWnd* Of(CPrintDialog& dialog) { return dialog.*(&Dialog_Parent::m_pParentWnd); }
};

// The recorded printer, also keeping what the print dialog was offered and whose it was.
class Dialog_Watching_Printer : public Recording_Printer {
public:
    INT_PTR printDialog(CPrintDialog& dialog) override {
        offeredFlags = dialog.m_pd.Flags;
        parent = Dialog_Parent::Of(dialog);
        return Recording_Printer::printDialog(dialog);
    }
    DWORD offeredFlags = 0;
    CWnd* parent = nullptr;
};

// Ten words of nine letters: 99 characters with their blanks.
std::string TenWords(char letter) {
    std::string words;
    for (int i = 0; i < 10; ++i) words += (i ? " " : "") + std::string(9, letter);
    return words;
}

class ChatPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        chat.frame->SetWindowText(kFrameText);
        // The printer the user chose before.
        chat.app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        other.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), chat.frame, 0xE900);
    }

    void Arrive(const std::string& text) {
        chat.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, text.c_str()));
        kv_test::PumpPending();
    }

    // The Print button of the bar, while the focus is somewhere else in the window.
    void ClickPrint() {
        other.SetFocus();
        chat.bar->SendMessage(WM_COMMAND, ID_CHAT_PRINT);
        kv_test::PumpPending();
    }

    // The texts of every page between the headers (title, time) and the page number.
    std::vector<std::string> Body() {
        std::vector<std::string> body;
        for (int page = 1; page <= printer.page; ++page) {
            const std::vector<std::string> texts = printer.TextsOn(page);
            for (size_t i = 2; i + 1 < texts.size(); ++i) body.push_back(texts[i]);
        }
        return body;
    }

    kv_test::Chat_Bar_Frame chat{"ChatPrinting", true};
    Dialog_Watching_Printer printer;
    CWnd other;
};

}  // namespace

TEST_F(ChatPrinting, TheBarsPrintPutsTheHistorysLinesOnPagesInOrderUnderTheTitle) {
    // 70 lines, one of them of 25 words (three printed lines), one with a line break inside,
    // one empty: more than the 65 lines a page holds between its 3 header and 2 footer lines.
    std::vector<std::string> expected;
    for (int i = 1; i <= 70; ++i) {
        char line[16];
        wsprintfA(line, "line %02d", i);
        if (i == 30) {
            Arrive(TenWords('a') + " " + TenWords('b') + " " + TenWords('c').substr(0, 49));
            expected.insert(expected.end(), {TenWords('a'), TenWords('b'), TenWords('c').substr(0, 49)});
        } else if (i == 40) {
            Arrive("\"first\"\r\nsecond \xFF");
            expected.insert(expected.end(), {"\"first\"", "second \xFF"});
        } else if (i == 50) {
            Arrive("");
            expected.push_back(" ");
        } else {
            Arrive(line);
            expected.push_back(line);
        }
    }
    const std::string before = PrintTime();
    ClickPrint();
    const std::string after = PrintTime();

    EXPECT_TRUE(kv_test::Box_Record::texts.empty());
    EXPECT_EQ(chat.bar.get(), printer.parent) << "the print dialog belongs to the bar";
    EXPECT_NE(0u, printer.offeredFlags & PD_NOPAGENUMS) << "no page range to choose";
    EXPECT_EQ((std::vector<std::string>{"dialog", std::string("startDoc ") + kPrintTitle, "startPage", "endPage",
                                        "startPage", "endPage", "endDoc"}),
              printer.events);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const std::vector<std::string> texts = printer.TextsOn(page);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(kPrintTitle, texts[0]);
        EXPECT_TRUE(texts[1] == before || texts[1] == after) << texts[1];
        EXPECT_EQ("Page " + std::to_string(page), texts.back());
    }
    EXPECT_EQ(65u + 3u, printer.TextsOn(1).size()) << "a full first page";
    EXPECT_EQ(expected, Body());
    EXPECT_TRUE(printer.TextsOn(0).empty()) << "nothing outside a page";

    // The body starts below the title, the rule and the empty line, at the paper's edge.
    const Printed_Text* first = printer.Find("line 01", 1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, first->x);
    EXPECT_EQ(3 * 20, first->y);
    EXPECT_EQ(1000, first->clip.right);
}

TEST_F(ChatPrinting, TheFramesPrintCommandPrintsTheHistoryOnlyWhileTheUserIsInTheBar) {
    Arrive("hello");
    other.SetFocus();
    chat.frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
    EXPECT_TRUE(printer.events.empty()) << "the user is elsewhere: not the history's print";

    chat.bar->getPaneControl(Gui_Chat_Bar::InputPane)->SetFocus();
    chat.frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
    EXPECT_EQ((std::vector<std::string>{"hello"}), Body());
}

TEST_F(ChatPrinting, APreviewSaysItIsNotAvailableAndPrintsNothing) {
    Arrive("hello");
    other.SetFocus();
    chat.bar->SendMessage(WM_COMMAND, ID_CHAT_PREVIEW);
    kv_test::PumpPending();
    EXPECT_TRUE(printer.events.empty());
    EXPECT_EQ((std::vector<std::string>{"Print preview is not available."}), kv_test::Box_Record::texts);
}

TEST_F(ChatPrinting, AnEmptyHistoryPrintsItsTitledPage) {
    ClickPrint();
    EXPECT_EQ((std::vector<std::string>{"dialog", std::string("startDoc ") + kPrintTitle, "startPage", "endPage",
                                        "endDoc"}),
              printer.events);
    EXPECT_EQ(kPrintTitle, printer.TextsOn(1).at(0));
    EXPECT_EQ("Page 1", printer.TextsOn(1).back());
}

TEST_F(ChatPrinting, ACancelledDialogPrintsNothing) {
    Arrive("hello");
    printer.dialogAnswer = IDCANCEL;
    ClickPrint();
    EXPECT_EQ((std::vector<std::string>{"dialog"}), printer.events);
    EXPECT_TRUE(printer.texts.empty());
    EXPECT_TRUE(kv_test::Box_Record::texts.empty()) << "the user cancelled: nothing to tell";
}

TEST_F(ChatPrinting, NoPrinterOrAFailingOneIsReported) {
    for (int i = 1; i <= 70; ++i) Arrive("line " + std::to_string(i));
    const std::string paper = kv_test::SystemMessageOf(ERROR_OUT_OF_PAPER);
    const std::string outOfPaper = paper.substr(0, paper.find_last_not_of("\r\n ") + 1);
    const std::string started = std::string("startDoc ") + kPrintTitle;
    struct Case {
        const char* name;
        const char* failAt;
        bool noPrinter;
        std::vector<std::string> events;
        std::string reason;
    } cases[] = {
        {"no printer", "", true, {}, "No printer is set up on this computer."},
        {"the document refused", "startDoc", false, {"dialog"}, outOfPaper},
        {"a page refused", "startPage", false, {"dialog", started, "abortDoc"}, outOfPaper},
        {"the first page not ended", "endPage", false, {"dialog", started, "startPage", "abortDoc"}, outOfPaper},
        {"the document not ended", "endDoc", false,
         {"dialog", started, "startPage", "endPage", "startPage", "endPage", "abortDoc"}, outOfPaper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv_test::Box_Record::texts.clear();
        printer.events.clear();
        printer.failAt = c.failAt;
        printer.failError = ERROR_OUT_OF_PAPER;
        if (c.noPrinter) {
            ::GlobalFree(chat.app.m_hDevNames);
            chat.app.m_hDevNames = nullptr;
        }
        ClickPrint();
        if (c.noPrinter) chat.app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        EXPECT_EQ(c.events, printer.events);
        ASSERT_EQ(1u, kv_test::Box_Record::texts.size());
        EXPECT_EQ("The chat history could not be printed:\n" + c.reason, kv_test::Box_Record::texts[0]);
    }
}

TEST(ChatPrintedLines, LinesBreakAtLineEndsAndLongOnesWrapAtABlank) {
    struct Case {
        const char* name;
        const char* history;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", 10, {}},
        {"breaks only", "\r\n\r\n", 10, {}},
        {"each break ends a line", "\r\none\rtwo\nthree\r\nfour", 10, {"one", "two", "three", "four"}},
        {"an empty line stays", "\r\none\r\n\r\ntwo", 10, {"one", " ", "two"}},
        {"exactly the width", "\r\n0123456789", 10, {"0123456789"}},
        {"at the last blank within the width", "\r\nabc def ghi jkl", 10, {"abc def", "ghi jkl"}},
        {"a blank just past the width", "\r\n0123456789 x", 10, {"0123456789", "x"}},
        {"no blank: at the width", "\r\n0123456789abcdefghijKL", 10, {"0123456789", "abcdefghij", "KL"}},
        {"a leading blank is no place to break", "\r\n 123456789abc", 10, {" 123456789", "abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        for (const CString& line : Chat_PrintedLines(c.history, c.width)) lines.emplace_back(line);
        EXPECT_EQ(c.lines, lines);
    }
}
