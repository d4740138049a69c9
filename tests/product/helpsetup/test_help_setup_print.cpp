// Finish printing the instructions on a recorded printer (this machine has none): the print
// dialog without a page range, then the lines in order on as many pages as they take, under
// the title and the time of printing, within half-inch margins, numbered at the foot; a
// cancelled dialog prints nothing; no printer, or one that fails, is reported in a box naming
// the reason, and the file is saved and the mail sent all the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/printing/recording_printer.h"
#include "helpsetup/aps_help_setup.h"
#include "helpsetup/help_setup_finish.h"
#include "helpsetup/help_setup_print.h"
#include "settings/aps_user_info.h"
#include "support/frame_test_app.h"
#include "support/system_error_text.h"

using kv_test::Printed_Text;
using kv_test::Recording_Printer;

namespace {

const char kTitle[] = "Help Someone Else Get Set Up Instructions";

std::vector<std::string> g_printBoxes;
int WINAPI RecordPrintBox(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_printBoxes.push_back(text);
    return IDOK;
}

// The text without its blanks and line ends: the printed lines wrap where the edit wrapped
// them, which may be inside a word.
std::string FlowedLines(const std::string& text) {
    std::string flowed;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n') flowed += c;
    return flowed;
}

std::string FileText(const CString& path) {
    std::string text;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

std::string Now() {
    char when[128] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%B %d, %Y %H:%M", std::localtime(&now));
    return when;
}

// The recorded printer, also keeping what the print dialog was offered.
class Dialog_Watching_Printer : public Recording_Printer {
public:
    INT_PTR printDialog(CPrintDialog& dialog) override {
        offeredFlags = dialog.m_pd.Flags;
        return Recording_Printer::printDialog(dialog);
    }
    DWORD offeredFlags = 0;
};

class HelpSetupPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        g_printBoxes.clear();
        // The printer the user chose before.
        app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder.Format("%skv-helpprint-%lu\\", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(folder, nullptr);
        setup.savePath = folder + Aps_Help_Setup::kSaveName;
        setup.print = true;
        setup.mail = true;
        setup.mailRecipient = "bob@example.net";

        Aps_User_Info user;
        user.fields().name = "Ann Lee";
        user.fields().uniqueName = "ann.lee";
        user.fields().areaCode = "617";
        user.fields().phone = "5550001";
        // The instructions and a postscript of the user's: more lines than one page holds.
        text = setup.buildInstructions(user);
        text += "\r\n\r\nP.S.";
        for (int i = 1; i <= 40; ++i) {
            CString note;
            note.Format("\r\nnote %02d", i);
            text += note;
        }
        owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 700, 500), nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, CRect(0, 0, 680, 480), &owner,
                    15253);
        edit.SendMessage(EM_FMTLINES, TRUE);
        edit.SetWindowText(text);

        output.print = [this](const CString& title, const std::vector<CString>& lines) {
            Help_PrintInstructions(title, lines, owner.GetSafeHwnd());
        };
        output.mail = [this](const CString& recipient, const CString&, const CString&) {
            mailedTo = std::string(recipient);
        };
    }
    void TearDown() override {
        edit.DestroyWindow();
        owner.DestroyWindow();
        ::DeleteFileA(setup.savePath);
        ::RemoveDirectoryA(folder);
    }

    void Finish() { Help_FinishInstructions(edit, setup, &owner, output); }

    kv_test::FrameTestApp app{"HelpSetupPrinting"};
    Dialog_Watching_Printer printer;
    Osc_Hook_Scope<Gui_Message_Box::System_Call> m_boxes{Gui_Message_Box::systemCallHook(), &RecordPrintBox};
    CString folder;
    Aps_Help_Setup setup;
    CString text;
    CWnd owner;
    CEdit edit;
    Help_Setup_Output output;
    std::string mailedTo;
};

}  // namespace

TEST_F(HelpSetupPrinting, TheLinesArriveOnThePagesInOrderUnderTheTitle) {
    const std::string before = Now();
    Finish();
    const std::string after = Now();
    EXPECT_TRUE(g_printBoxes.empty());
    EXPECT_NE(0u, printer.offeredFlags & PD_NOPAGENUMS) << "no page range to choose";
    EXPECT_EQ((std::vector<std::string>{"dialog", std::string("startDoc ") + kTitle, "startPage", "endPage", "startPage",
                                        "endPage", "endDoc"}),
              printer.events);

    // Every page: the title and the time, the body, the page number.
    std::string body;
    int emptyLines = 0;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const std::vector<std::string> texts = printer.TextsOn(page);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(kTitle, texts[0]);
        EXPECT_TRUE(texts[1] == before || texts[1] == after) << texts[1];
        EXPECT_EQ("Page " + std::to_string(page), texts.back());
        for (size_t i = 2; i + 1 < texts.size(); ++i) {
            if (texts[i] == " ") ++emptyLines;
            body += texts[i] + "\r\n";
        }
    }
    EXPECT_TRUE(printer.TextsOn(0).empty()) << "nothing outside a page";
    EXPECT_EQ(FlowedLines(std::string(text)), FlowedLines(body));
    // The empty lines of the text keep their places (a blank line each).
    int sourceEmpty = 0;
    const std::string source(text);
    for (size_t at = 0; (at = source.find("\r\n\r\n", at)) != std::string::npos; at += 2) ++sourceEmpty;
    EXPECT_EQ(sourceEmpty, emptyLines);
    EXPECT_EQ(62u + 3u, printer.TextsOn(1).size()) << "a full first page: 1400 less margins, 3 header and 2 footer lines";

    // Half-inch margins (50 units less the printer's edge of 10 at the sides and 20 at top
    // and bottom); the body below the title's line, the rule and the empty line.
    const Printed_Text* title = printer.Find(kTitle, 2);
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(40, title->x);
    EXPECT_EQ(30, title->y);
    const Printed_Text* firstLine = nullptr;
    for (const Printed_Text& printed : printer.texts)
        if (printed.page == 1 && printed.text != kTitle && printed.y > 30) {
            firstLine = &printed;
            break;
        }
    ASSERT_NE(nullptr, firstLine);
    EXPECT_EQ(30 + 3 * 20, firstLine->y);
    EXPECT_EQ(960, firstLine->clip.right);
    ASSERT_EQ(2u, printer.rules.size());
    EXPECT_EQ(30 + 20 + 10, printer.rules[0].y);
    EXPECT_EQ(1400 - 30 - 20, printer.Find("Page 1")->y);

    // Printing took nothing from the other steps.
    EXPECT_EQ(FlowedLines(std::string(text)), FlowedLines(FileText(setup.savePath)));
    EXPECT_EQ("bob@example.net", mailedTo);
}

TEST_F(HelpSetupPrinting, ACancelledDialogPrintsNothing) {
    printer.dialogAnswer = IDCANCEL;
    Finish();
    EXPECT_EQ((std::vector<std::string>{"dialog"}), printer.events);
    EXPECT_TRUE(printer.texts.empty());
    EXPECT_TRUE(g_printBoxes.empty()) << "the user cancelled: nothing to tell";
    EXPECT_EQ(FlowedLines(std::string(text)), FlowedLines(FileText(setup.savePath)));
    EXPECT_EQ("bob@example.net", mailedTo);
}

TEST_F(HelpSetupPrinting, NoPrinterOrAFailingOneIsReportedAndTheFileAndMailStillHappen) {
    const std::string paper = kv_test::SystemMessageOf(ERROR_OUT_OF_PAPER);
    const std::string outOfPaper = paper.substr(0, paper.find_last_not_of("\r\n ") + 1);
    const std::string started = std::string("startDoc ") + kTitle;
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
        g_printBoxes.clear();
        mailedTo.clear();
        ::DeleteFileA(setup.savePath);
        printer.events.clear();
        printer.texts.clear();
        printer.failAt = c.failAt;
        printer.failError = ERROR_OUT_OF_PAPER;
        if (c.noPrinter) {
            ::GlobalFree(app.m_hDevNames);
            app.m_hDevNames = nullptr;
        }
        Finish();
        if (c.noPrinter) app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        EXPECT_EQ(c.events, printer.events);
        ASSERT_EQ(1u, g_printBoxes.size());
        EXPECT_EQ("The instructions could not be printed:\n" + c.reason + "\n\nThey are on the clipboard.", g_printBoxes[0]);
        EXPECT_EQ(FlowedLines(std::string(text)), FlowedLines(FileText(setup.savePath))) << "saved before printing";
        EXPECT_EQ("bob@example.net", mailedTo) << "mailed after";
    }
}
