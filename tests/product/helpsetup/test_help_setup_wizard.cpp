// The new-entry wizard's "help someone else get set up" path, driven through its real pages:
// the pages in order, what each offers (the times only for "only at given times", the modem
// question only for a dynamic address, Finish only with a recipient when mailing), the user's
// edits kept when coming back from the last page and the text written again when coming from
// the earlier ones, the two editions compared; then Finish: the instructions on the clipboard, in the file and in the
// mail, the answers stored, and no entry made; a checked print box prints them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/printing/recording_printer.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_pages.h"
#include "helpsetup/aps_help_setup_ids.h"
#include "settings_pages/page_test_support.h"
#include "support/frame_test_app.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// The boxes Finish shows (its own, owned by the wizard).
std::vector<std::string> g_boxes;
// Takes the place of the system's message box call while a hook scope is alive: the text is
// recorded and IDOK returned at once, so a box from Finish cannot hold the test up waiting for a
// click.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_boxes.push_back(text);
    return IDOK;
}

// The text without its blanks and line ends: the saved and mailed lines wrap where the edit
// wrapped them, which may be inside a word.
std::string Flowed(const std::string& text) {
    // "evenings after 6" and "evenings af\r\nter 6" both become "eveningsafter6". A comparison of
    // flowed texts therefore says nothing about spacing or line ends; those need a check of their
    // own.
    std::string flowed;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n') flowed += c;
    return flowed;
}

// A window's whole text.
std::string FullText(HWND window) {
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// Gives an empty string when the clipboard cannot be opened as well as when it holds no text, so a
// caller comparing with expected text fails in both cases.
std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        // The characters are copied while the memory is locked and the clipboard open, because the
        // handle belongs to the clipboard and not to the caller.
        if (const char* chars = static_cast<const char*>(::GlobalLock(data))) text = chars;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// The one source of the owner's details: SetUp stores them for the wizard to find, and the tests
// pass them to buildInstructions for the expected text. Both uses must see the same values or the
// texts differ.
Aps_User_Info Owner() {
    Aps_User_Info user;
    user.fields().name = "Ann Author";
    user.fields().uniqueName = "ann@home.example";
    user.fields().areaCode = "212";
    user.fields().phone = "5550100";
    return user;
}

class HelpSetupWizard : public EntryScratchTest {
protected:
    // The owner has to be in the table before a wizard is built, since the "reach me" page shows
    // the unique name from it and the instructions are compared with text built from the same
    // details.
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
        Aps_User_Info owner = Owner();
        Aps_User_Info_Container owners;
        owners.Insert(&owner);
    }
};

}  // namespace

// Walks forward to the last page, back two pages, then forward again to Finish. The steps mostly
// store what they see in locals, and the checks follow once the wizard has closed.
TEST_F(HelpSetupWizard, TheAnswersBecomeInstructionsOnTheClipboardInTheFileAndInTheMail) {
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    struct Mailed {
        std::string recipient, subject, text;
    };
    std::vector<Mailed> mails;
    Help_Setup_Output output;
    // Collects the mail instead of sending it. The lambda holds a reference to the vector, so the
    // vector has to outlive the wizard, and the output has to be set before Finish is pressed.
    output.mail = [&](const CString& recipient, const CString& subject, const CString& text) {
        mails.push_back({std::string(recipient), std::string(subject), std::string(text)});
    };
    pages.helpSetupPages().setOutput(output);
    const std::string savePath = Folder("\\Data\\For Bob.txt");

    ScriptedWizard wizard(&pages, 0, nullptr, 0);
    WizardButtons buttons;
    // From here on buttons.last holds the button flags the wizard set last; the steps sample it
    // right after the action whose effect they want to see.
    buttons.Watch(wizard);
    std::vector<UINT> seen;
    std::vector<std::string> differences;
    std::string uniqueNameShown, defaultTimes, firstText, keptText, rebuiltText;
    // These start as the opposite of what is expected, and the button flags below start at 0, so a
    // step that never ran cannot pass for one that saw the right state.
    bool modemQuestionForPermanent = true, timesBeforeChoice = true, timesAfterChoice = false;
    LPARAM finishWithoutMail = 0, finishMailingWithoutRecipient = 0, finishMailingWithRecipient = 0;
    const std::string ps = "\r\nP.S. Call me first.";
    auto next = [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); };
    // One step for each page shown, in the order of the walk. A step ends by pressing Back, Next
    // or Finish, which brings up the page for the following step.
    wizard.steps = {
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            EXPECT_TRUE(ClickControl(w, IDC_APS_ENTRY_HELP_SETUP));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // "How Is Kestravon Different from Kestravon+?" shows the two editions side by side.
            std::thread reader([&] {
                // The reader has to be running before the button is clicked, because the click may
                // not return while the dialog is open. It finds the dialog by its caption, reads
                // both texts and closes it.
                HWND dialog = nullptr;
                // Waits for the dialog to be visible, not merely to exist. If it never appears the
                // thread just ends, and the empty list of differences fails the comparison after
                // the wizard.
                if (!WaitUntil([&] {
                        dialog = ::FindWindowA(nullptr, "How Is Kestravon Different from Kestravon+?");
                        return dialog && ::IsWindowVisible(dialog);
                    }))
                    return;
                // The full edition's text goes in first and the free one's second, the order the
                // comparison below expects.
                differences.push_back(FullText(::GetDlgItem(dialog, IDC_APS_HELP_PLUS_TEXT)));
                differences.push_back(FullText(::GetDlgItem(dialog, IDC_APS_HELP_FREE_TEXT)));
                ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            });
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_DIFFERENCE));
            // After the join the list belongs to this thread alone, so it needs no lock.
            reader.join();
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_GETS_SOFTWARE));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            uniqueNameShown = TextOf(Control(w, IDC_APS_HELP_SETUP_UNIQUE_NAME));
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_PERMANENT));
            modemQuestionForPermanent = IsEnabled(w, IDC_APS_HELP_RENDEZVOUS);
            EXPECT_TRUE(Type(w, IDC_APS_HELP_SETUP_ADDRESS, "10.1.2.3"));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // The default is read before anything is chosen or typed; the later typing replaces
            // it.
            defaultTimes = TextOf(Control(w, IDC_APS_HELP_TIMES));
            timesBeforeChoice = IsEnabled(w, IDC_APS_HELP_TIMES);
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_AT_TIMES));
            timesAfterChoice = IsEnabled(w, IDC_APS_HELP_TIMES);
            EXPECT_TRUE(Type(w, IDC_APS_HELP_TIMES, "evenings after 6"));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // The text is taken before the postscript is added, so it can be compared with freshly
            // built instructions, while the edited form is what must survive the trip to the last
            // page and back.
            firstText = FullText(Control(w, IDC_APS_HELP_TEXT));
            ::SetWindowTextA(Control(w, IDC_APS_HELP_TEXT), (firstText + ps).c_str());
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // Three states of the Finish button are sampled on this page over two visits: mailing
            // off, mailing on with no recipient, and, on the second visit, mailing on with a
            // recipient.
            finishWithoutMail = buttons.last;
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_MAIL));
            finishMailingWithoutRecipient = buttons.last;
            w.Click(ID_WIZBACK);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            keptText = FullText(Control(w, IDC_APS_HELP_TEXT));
            w.Click(ID_WIZBACK);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // Changes a single answer, so the text written again must differ from the first one in
            // the availability as well as in having lost the postscript.
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_BY_ARRANGEMENT));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            rebuiltText = FullText(Control(w, IDC_APS_HELP_TEXT));
            next(w);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            // The mail box is still checked from the first visit. Clicking it again here would
            // turn mailing off, and the check for one mail would fail.
            EXPECT_TRUE(Type(w, IDC_APS_HELP_RECIPIENT, "bob@example.net"));
            finishMailingWithRecipient = buttons.last;
            EXPECT_TRUE(Type(w, IDC_APS_HELP_SAVE_PATH, savePath.c_str()));
            w.Click(ID_WIZFINISH);
        },
    };
    ASSERT_EQ(IDOK, wizard.DoModal());

    // Ten pages for ten steps: the instructions page comes up three times, first written, then
    // kept, then written again, and the last page twice.
    EXPECT_EQ((std::vector<UINT>{IDD_APS_ENTRY_FIRST_CHOICE, IDD_APS_HELP_SOFTWARE, IDD_APS_HELP_REACH_ME,
                                 IDD_APS_HELP_BEST_TIME, IDD_APS_HELP_INSTRUCTIONS, IDD_APS_HELP_COMPLETE,
                                 IDD_APS_HELP_INSTRUCTIONS, IDD_APS_HELP_BEST_TIME, IDD_APS_HELP_INSTRUCTIONS,
                                 IDD_APS_HELP_COMPLETE}),
              seen);
    EXPECT_EQ((std::vector<std::string>{
                  "Kestravon+ is the full edition. It delivers files, cover notes and chat, schedules deliveries, "
                  "queues files for pickup and keeps a log of every delivery.",
                  "Kestravon is a small, free version. It receives files and notes from Kestravon+ users and can "
                  "chat with them, but it does not schedule deliveries or keep a log."}),
              differences);
    EXPECT_EQ("ann@home.example", uniqueNameShown);
    EXPECT_FALSE(modemQuestionForPermanent) << "the modem question is for a dynamic address";
    EXPECT_EQ("weekdays between 8:00AM and 5:00PM EST", defaultTimes);
    EXPECT_FALSE(timesBeforeChoice);
    EXPECT_TRUE(timesAfterChoice);
    EXPECT_EQ(PSWIZB_BACK | PSWIZB_FINISH, finishWithoutMail);
    EXPECT_EQ(PSWIZB_BACK | PSWIZB_DISABLEDFINISH, finishMailingWithoutRecipient);
    EXPECT_EQ(PSWIZB_BACK | PSWIZB_FINISH, finishMailingWithRecipient);

    // The text of the answers, word for word (the edit shows it in its own lines).
    Aps_Help_Setup answers;
    // The expected text comes from the product's own builder, fed with the answers given in the
    // steps. This checks that the pages pass the answers on, not the wording of the instructions.
    answers.software = Aps_Help_Setup::GetsTheSoftware;
    answers.connectMethod = Aps_Help_Setup::InternetPermanentAddress;
    answers.permanentAddress = "10.1.2.3";
    answers.availability = Aps_Help_Setup::AtGivenTimes;
    answers.times = "evenings after 6";
    EXPECT_EQ(Flowed(std::string(answers.buildInstructions(Owner()))), Flowed(firstText));
    EXPECT_EQ(Flowed(firstText + ps), Flowed(keptText)) << "back from the last page keeps the edits";
    answers.availability = Aps_Help_Setup::ByArrangement;
    const std::string rewritten = Flowed(std::string(answers.buildInstructions(Owner())));
    EXPECT_EQ(rewritten, Flowed(rebuiltText)) << "coming from the earlier pages writes the text again";

    EXPECT_EQ(rewritten, Flowed(ClipboardText()));
    const std::string saved = FileText(savePath);
    EXPECT_EQ(rewritten, Flowed(saved));
    // Lines of about seventy characters, each ending in CR LF.
    size_t longest = 0, start = 0;
    // Measures each line without its CR LF and leaves start just after the last one found. For
    // "ab\r\ncde\r\n" the lengths are 2 and 3 and start ends at 9, the size; a last line with no
    // CR LF would leave start short of it.
    for (size_t end; (end = saved.find("\r\n", start)) != std::string::npos; start = end + 2)
        longest = std::max(longest, end - start);
    EXPECT_LE(longest, 90u);
    EXPECT_EQ(start, saved.size()) << "the last line ends too";
    ASSERT_EQ(1u, mails.size());
    EXPECT_EQ("bob@example.net", mails[0].recipient);
    EXPECT_EQ("Kestravon+ Setup Instructions", mails[0].subject);
    // Compared without Flowed: the mail must carry the same line breaks as the file.
    EXPECT_EQ(saved, mails[0].text);
    EXPECT_TRUE(BoxTexts().empty());

    // The answers are kept for next time; no entry was made.
    Aps_StoreEditedEntry(entry, pages.getOriginalName());
    // The entry went through the store call just above, as it would after any run of the wizard,
    // so an empty table shows that the help path stops it from being stored.
    EXPECT_EQ(0, Aps_Kestravon_Entry_Container().GetCount());
    Aps_Help_Setup_Container table;
    ASSERT_EQ(1, table.GetCount());
    Aps_Help_Setup* stored = table.GetFirst();
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(Aps_Help_Setup::GetsTheSoftware, stored->software);
    EXPECT_EQ(Aps_Help_Setup::InternetPermanentAddress, stored->connectMethod);
    // The answer from the second visit to the page is the one stored, not the first choice of
    // given times.
    EXPECT_EQ(Aps_Help_Setup::ByArrangement, stored->availability);
    EXPECT_TRUE(stored->mail);
    EXPECT_EQ(CString("bob@example.net"), stored->mailRecipient);
}

TEST_F(HelpSetupWizard, ANewEntryPassesOverTheHelpPages) {
    // The first choice left at "add a new entry": the help pages are never shown.
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    ScriptedWizard wizard(&pages, 0, nullptr, 0);
    std::vector<UINT> seen;
    // The first page is left untouched and the second one cancelled, so the result of DoModal
    // carries no meaning here and is not checked; only the pages seen matter.
    wizard.steps = {
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            w.Click(IDCANCEL);
        },
    };
    wizard.DoModal();
    EXPECT_EQ((std::vector<UINT>{IDD_APS_ENTRY_FIRST_CHOICE, IDD_APS_OTHER_UNIQUE_NAME}), seen);
}

TEST_F(HelpSetupWizard, ACheckedPrintBoxPrintsTheInstructionsOnTheApplicationsPrinter) {
    // No printing of the test's own: the wizard prints through the printing service, here on a
    // recorded printer the user chose before.
    kv_test::FrameTestApp app{"HelpSetupWizardPrint"};
    app.m_hDevNames = kv_test::PrinterNames("Test Printer");
    Recording_Printer printer;
    Osc_Hook_Scope boxes(Gui_Message_Box::systemCallHook(), &RecordBox);
    // The list is global, so it is emptied before the wizard runs; otherwise a box recorded
    // earlier would count against this test.
    g_boxes.clear();

    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    const std::string savePath = Folder("\\Data\\Instructions.txt");
    ScriptedWizard wizard(&pages, 0, nullptr, 0);
    auto next = [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); };
    // The four plain steps pass the software, reach, time and instructions pages with their
    // defaults; the sixth step is on the last page.
    wizard.steps = {
        [&](ScriptedWizard& w) {
            EXPECT_TRUE(ClickControl(w, IDC_APS_ENTRY_HELP_SETUP));
            next(w);
        },
        next,
        next,
        next,
        next,
        [&](ScriptedWizard& w) {
            // Printing and saving are both asked for, so the file can serve as the reference for
            // what was printed.
            EXPECT_TRUE(ClickControl(w, IDC_APS_HELP_PRINT));
            EXPECT_TRUE(Type(w, IDC_APS_HELP_SAVE_PATH, savePath.c_str()));
            w.Click(ID_WIZFINISH);
        },
    };
    ASSERT_EQ(IDOK, wizard.DoModal());

    EXPECT_TRUE(g_boxes.empty());
    ASSERT_FALSE(printer.events.empty());
    EXPECT_EQ("dialog", printer.events.front());
    EXPECT_EQ("startDoc Help Someone Else Get Set Up Instructions", printer.events[1]);
    EXPECT_EQ("endDoc", printer.events.back());
    // Joins only what was drawn on a page, leaving out text recorded with page 0. The saved text
    // is then searched for within it, not compared as a whole, so the pages may carry other text
    // around the instructions.
    std::string body;
    for (const Printed_Text& printed : printer.texts)
        if (printed.page > 0) body += printed.text;
    EXPECT_NE(std::string::npos, Flowed(body).find(Flowed(FileText(savePath)))) << "the saved lines, printed";
}
