// The instructions for somebody who does not use the program yet: word for word (the
// misspellings the program has always written included), the record's stored form, and
// Finish: the clipboard, the file (made unique beside an existing "Instruc.txt"), a file that
// cannot be written reported to the user while printing and mail still happen.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "classes/win32/files/osc_file.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "helpsetup/aps_help_setup.h"
#include "helpsetup/help_setup_finish.h"
#include "product_test_support.h"
#include "record_mutations.h"
#include "settings/aps_user_info.h"
#include "support/message_pump.h"

using namespace kv_test;

namespace {

// The area code is a parameter so that a case can leave it empty; the other answers stay fixed
// because the expected texts contain them.
Aps_User_Info Ann(const char* areaCode = "617") {
    Aps_User_Info user;
    user.fields().name = "Ann Lee";
    user.fields().uniqueName = "ann.lee";
    user.fields().areaCode = areaCode;
    user.fields().phone = "5550001";
    return user;
}

// These constants are the fixed paragraphs in the order of the text, and the tests join them with
// the paragraphs that depend on the answers. Each piece before the tail ends in CR LF and each one
// after the head begins with CR LF, so joining them leaves one empty line between paragraphs.
const std::string kHead =
    "Kestravon+ automatically generated the following instructions on behalf of Ann Lee, who wants to exchange "
    "files and/or chat with you using Kestravon+ personal file delivery software - the fastest, easiest, most secure "
    "way to send files.\r\n"
    "\r\n- - - - - - - - - - - - - - - - - - - - - - -\r\n"
    "\r\nPlease follow these instructions, so we can deliver files or notes to one another instantly, with "
    "drag-and-drop simplicity. Kestravon+ will establish a real-time connection between our PCs and blast the data "
    "through immediately. When we're both present, we can also chat and exchange files interactively. If you want to "
    "learn more about Kestravon+ before you begin, check out www.kestravon.example.\r\n"
    "\r\n1. To exchange files and chat with me, you need Kestravon+ or Kestravon.\r\n";
const std::string kCopy =
    "\r\nI have provided you with a copy of Kestravon, a small, free version of Kestravon+. Please install Kestravon "
    "by running its setup program, kvsetup.exe.\r\n";
const std::string kStep2 =
    "\r\n2. When you install the program, you'll see how easy it is to wait for calls and place calls. To call "
    "someone, you'll simply let the program guide you through creating an icon to represent the person. When you "
    "create an icon to represent me, you'll be asked the questions below, so I've provided you with the answers in "
    "advance:\r\n"
    "\r\nWhat is my unique name?\r\nann.lee\r\n";
const std::string kStep3 =
    "\r\n3. Once you've created an icon to represent me, you'll be able to deliver files to me instantly, just by "
    "dragging and dropping them onto my icon. My PC must be running and waiting for calls at the time.\r\n";
// The text ends here without a CR LF. The saved file does end in one, which the Finish test checks
// separately.
const std::string kTail =
    "\r\nThat's all the information you need to place calls to me. For me to call you, I need similar information "
    "from you. After installing the software, you can prepare instructions for me, just like the ones your're reading "
    "now. Simply select New Kestravon Entry and choose 'Help someone else get set up.' In fact, you can even deliver "
    "the instructions to me using Kestravon+ or Kestravon!";
const std::string kInternet = "\r\nWhat's the best way to connect with me?\r\nThrough the Internet or an intranet\r\n";

// Runs of blanks, CR and LF become one blank: the edit's soft line breaks fall between words.
std::string Normalised(const std::string& text) {
    // Blanks at the start are dropped because nothing is added while out is empty, and the one
    // left at the end is removed after the loop: " a \r\n b " becomes "a b".
    std::string out;
    for (char c : text) {
        // The cast matters for characters above 127: a negative char passed to isspace is
        // undefined behaviour.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string SavedText(const CString& path) {
    std::string text;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The marker tells a file that cannot be opened from an empty one. A file that another handle
    // holds without sharing also ends up here.
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

// The box hook is a plain function and cannot capture the fixture, so the texts go to a global,
// which has to be cleared before each use.
std::vector<std::string> g_finishBoxes;
// It answers IDOK at once, so no real box waits for a click during the run.
int WINAPI RecordFinishBox(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_finishBoxes.push_back(text);
    return IDOK;
}

CString ScratchFolder(const char* name) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    CString folder;
    // The process id keeps runs at the same time apart. The path ends in a backslash, so callers
    // append a file name directly. They must also delete what they put there, since
    // RemoveDirectoryA fails on a folder that is not empty.
    folder.Format("%skv_%s_%lu\\", temp, name, ::GetCurrentProcessId());
    ::CreateDirectoryA(folder, nullptr);
    return folder;
}

}  // namespace

TEST(HelpSetup, TheInstructionsWordForWord) {
    Aps_Help_Setup setup;
    setup.software = Aps_Help_Setup::IsGivenACopy;
    setup.connectMethod = Aps_Help_Setup::InternetDynamicAddress;
    // With a dynamic address, a yes here brings in two paragraphs: that the PC can be signalled by
    // calling the modem, and the modem's number.
    setup.rendezvous = true;
    setup.addressServer = "ils.example.net";
    setup.availability = Aps_Help_Setup::AtGivenTimes;
    setup.times = "weekdays between 8:00AM and 5:00PM EST";
    const std::string expected =
        kHead + kCopy + kStep2 + kInternet +
        "\r\nHow to connect with me through the Internet or intranet?\r\nFind my dynamic IP address from this address "
        "server: ils.example.net\r\n"
        "\r\nCan you place Skiffline call to me?\r\nYes. You can signal my PC to connect to the Internet by calling my "
        "modem.\r\n"
        "\r\nWhat is the phone number of my modem?\r\n617-5550001\r\n" +
        kStep3 +
        "\r\nI leave my PC set up to wait for calls only at the times I have indicated below:\r\nweekdays between "
        "8:00AM and 5:00PM EST\r\n" +
        kTail;
    EXPECT_EQ(expected, std::string(setup.buildInstructions(Ann())));
}

TEST(HelpSetup, EachAnswerGivesItsParagraph) {
    struct Case {
        const char* name;
        int method;
        bool rendezvous;
        int availability;
        const char* areaCode;
        std::string middle;  // from the unique name's paragraph to step 3
        std::string availabilityText;
    };
    // Only the dynamic address case uses this paragraph. The permanent address case sets
    // rendezvous as well, and its expected text has no such question.
    const std::string noSignal =
        "\r\nCan you place Skiffline call to me?\r\nNo. Do not try to call my modem to signal my PC to connect to the "
        "Internet.\r\n";
    // The numbers after the name are the connection method, the rendezvous flag and the
    // availability. In the modem case the number is area code, dash, phone, so an empty area code
    // leaves "-5550001".
    const Case cases[] = {
        {"dynamic address, no signal: no phone question", 0, false, 0, "617",
         kInternet + "\r\nHow to connect with me through the Internet or intranet?\r\nFind my dynamic IP address from "
                     "this address server: ils.example.net\r\n" + noSignal,
         "\r\nI leave my PC set up to wait for calls 24 hours a day, every day.\r\n"},
        {"permanent address", 1, true, 2, "617",
         kInternet + "\r\nHow to connect with me through the Internet or intranet?\r\nConnect to me using my "
                     "permanenet IP address: 10.1.2.3\r\n",
         "\r\nI set up my PC to wait for calls by prior arrangement only. So you and I will need to arrange in "
         "advance when you will call me.\r\n"},
        {"modem, no area code: still the dash", 2, false, 0, "",
         "\r\nWhat's the best way to connect with me?\r\nThrough a direct modem-to-modem connection\r\n"
         "\r\nWhat is the phone number of my modem?\r\n-5550001\r\n",
         "\r\nI leave my PC set up to wait for calls 24 hours a day, every day.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Help_Setup setup;
        setup.software = Aps_Help_Setup::IsGivenACopy;
        setup.connectMethod = c.method;
        setup.rendezvous = c.rendezvous;
        setup.availability = c.availability;
        // Both addresses are set in every case, so a text that names the wrong one, or names one
        // for the modem, fails the comparison.
        setup.addressServer = "ils.example.net";
        setup.permanentAddress = "10.1.2.3";
        EXPECT_EQ(kHead + kCopy + kStep2 + c.middle + kStep3 + c.availabilityText + kTail,
                  std::string(setup.buildInstructions(Ann(c.areaCode))));
    }
    // The two other software answers: a paragraph of their own each, between step 1 and step 2.
    for (int software : {Aps_Help_Setup::HasTheSoftware, Aps_Help_Setup::GetsTheSoftware}) {
        SCOPED_TRACE(software);
        Aps_Help_Setup setup;
        setup.software = software;
        const std::string text(setup.buildInstructions(Ann()));
        // The slice runs from the end of the fixed head to the CR LF that opens step 2, so it
        // holds the software paragraph and nothing else.
        const size_t from = kHead.size(), to = text.find("\r\n2. When you install");
        // The test must stop here if step 2 is missing, because the length to - from would be
        // meaningless.
        ASSERT_NE(std::string::npos, to);
        const std::string paragraph = text.substr(from, to - from);
        EXPECT_NE(std::string::npos, paragraph.find("www.kestravon.example")) << paragraph;
        // The setup program is named only when the user hands over a copy, so neither of these two
        // answers may mention it.
        EXPECT_EQ(std::string::npos, paragraph.find("kvsetup.exe")) << paragraph;
    }
}

TEST(HelpSetup, StoredFormByteForByte) {
    Aps_Help_Setup setup;
    // The six numbers are software, connectMethod, rendezvous, availability, print and mail,
    // followed by mailRecipient and times. A new record has rendezvous on, hence the single 1. The
    // addresses and the save path have no place in this form.
    EXPECT_EQ("< 1 >(0 ,0 ,1 ,0 ,0 ,0 ,(0 ,0 ,) ,(0 ,0 ,) ,)\n", WrittenWith(kLinedFlags, setup));
    setup.software = 2;
    setup.connectMethod = 1;
    setup.rendezvous = false;
    setup.availability = 1;
    setup.print = true;
    setup.mail = true;
    setup.mailRecipient = "bob@example.net";
    setup.times = "evenings";
    const std::string text = WrittenWith(kLinedFlags, setup);
    EXPECT_EQ("< 1 >(2 ,1 ,0 ,1 ,1 ,1 ,(15 ,0 ,bob@example.net) ,(8 ,0 ,evenings) ,)\n", text);
    Aps_Help_Setup read;
    ASSERT_TRUE(ReadWith(kLinedFlags, text, read));
    EXPECT_EQ(text, WrittenWith(kLinedFlags, read));
    // Answers outside their choices are damage: nothing changes.
    Aps_Help_Setup untouched;
    // The first number, software, is 3, while its choices are 0 to 2. The rest of the record is
    // well formed, so the refusal comes from the range check alone.
    EXPECT_FALSE(ReadWith(kLinedFlags, "< 1 >(3 ,1 ,0 ,1 ,1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,)\n", untouched));
    EXPECT_EQ(0, untouched.software);
}

class HelpSetupFinish : public ::testing::Test {
protected:
    void SetUp() override {
        g_finishBoxes.clear();
        m_owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 700, 500), nullptr, 0);
        // Without ES_AUTOHSCROLL the edit wraps text at its width, so the 680 here decides the
        // line lengths that the save test measures.
        m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, CRect(0, 0, 680, 480), &m_owner, 15253);
        // This makes the edit include its soft line breaks in the text it returns; they would
        // otherwise exist on the screen only.
        m_edit.SendMessage(EM_FMTLINES, TRUE);
        m_setup.addressServer = "ils.example.net";
        m_setup.print = true;
        m_setup.mail = true;
        m_setup.mailRecipient = "bob@example.net";
        m_text = m_setup.buildInstructions(Ann());
        // The text goes in after EM_FMTLINES, and m_text keeps the unwrapped original for
        // comparing.
        m_edit.SetWindowText(m_text);
        // Only the title and the number of lines are kept, which is enough to show that printing
        // was asked for with the text split into lines.
        m_output.print = [this](const CString& title, const std::vector<CString>& lines) {
            printedTitle = std::string(title);
            printedLines = lines.size();
        };
        m_output.mail = [this](const CString& recipient, const CString& subject, const CString& text) {
            mailed = std::string(recipient) + " | " + std::string(subject) + " | " + std::string(text);
        };
    }
    void TearDown() override {
        // The edit goes first because destroying the owner would destroy its child window too.
        m_edit.DestroyWindow();
        m_owner.DestroyWindow();
    }

    // As a member, the hook is in place before SetUp and stays until the fixture is gone, so boxes
    // raised in any step are caught.
    Osc_Hook_Scope<Gui_Message_Box::System_Call> m_boxes{Gui_Message_Box::systemCallHook(), &RecordFinishBox};
    CWnd m_owner;
    CEdit m_edit;
    Aps_Help_Setup m_setup;
    CString m_text;
    Help_Setup_Output m_output;
    std::string printedTitle;
    size_t printedLines = 0;
    std::string mailed;
};

TEST_F(HelpSetupFinish, BesideAnExistingInstrucTxtTheTextIsSavedAsInstruc0OnTheClipboardPrintedAndMailed) {
    const CString folder = ScratchFolder("HelpSetupSave");
    const CString existing = folder + Aps_Help_Setup::kSaveName;
    CString reason;
    ASSERT_TRUE(Help_SaveInstructions(existing, "an earlier user's instructions\r\n", reason));
    // The unique name is worked out here, before Finish, and has to be taken while the first file
    // exists; otherwise there would be no clash to avoid.
    m_setup.savePath = Osc_MakeUniqueFileName(existing);
    EXPECT_EQ(folder + "Instruc0.txt", m_setup.savePath);

    Help_FinishInstructions(m_edit, m_setup, &m_owner, m_output);
    EXPECT_TRUE(g_finishBoxes.empty());
    const std::string saved = SavedText(m_setup.savePath);
    // The saved text has line ends where the edit wrapped, so only the words and their order can
    // be compared with the original.
    EXPECT_EQ(Normalised(std::string(m_text)), Normalised(saved));
    EXPECT_EQ("an earlier user's instructions\r\n", SavedText(existing)) << "the earlier file is left alone";
    // Saved as the edit's lines of about 70 characters, each ending in CR LF.
    size_t longest = 0, at = 0;
    // Each turn measures one line and moves past its CR LF. For "ab\r\ncd\r\n" the ends are 2 and
    // 6, longest is 2 and at finishes at 8, the size of the text. Characters after the last CR LF
    // would leave at short of the size.
    for (size_t end; (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2) longest = std::max(longest, end - at);
    // The two bounds catch opposite errors: lines cut too short, and whole paragraphs written as
    // one line because the soft breaks were lost.
    EXPECT_GT(longest, 40u);
    EXPECT_LT(longest, 110u);
    EXPECT_EQ(at, saved.size()) << "the last line ends in CR LF too";

    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    // The clipboard owns this memory, so the text is copied while it is locked and the handle is
    // not freed. The copy has to be made before CloseClipboard.
    const std::string clipboard = data ? static_cast<const char*>(::GlobalLock(data)) : "";
    if (data) ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(Normalised(std::string(m_text)), Normalised(clipboard));

    EXPECT_EQ("Help Someone Else Get Set Up Instructions", printedTitle);
    EXPECT_GT(printedLines, 10u);
    // The mail body is compared byte for byte with the file, so both must carry the same line
    // breaks.
    EXPECT_EQ("bob@example.net | Kestravon+ Setup Instructions | " + saved, mailed);
    ::DeleteFileA(existing);
    ::DeleteFileA(m_setup.savePath);
    ::RemoveDirectoryA(folder);
}

TEST_F(HelpSetupFinish, AFileThatCannotBeWrittenIsReportedAndPrintingAndMailStillHappen) {
    // What cannot be opened for writing here: a file another program holds without sharing, a
    // folder that is not there, and a folder's own path. (The read-only attribute does not
    // stop the tests' user, who owns every file of the prefix.)
    const CString folder = ScratchFolder("HelpSetupRefused");
    const CString heldFile = folder + "Instruc.txt";
    CString reason;
    ASSERT_TRUE(Help_SaveInstructions(heldFile, "kept\r\n", reason));
    // A share mode of 0 makes every other open of the file fail until this handle is closed, even
    // one in the same process.
    HANDLE held = ::CreateFileA(heldFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const CString subfolder = folder + "sub";
    ::CreateDirectoryA(subfolder, nullptr);
    struct Case {
        const char* name;
        CString path;
    };
    const Case cases[] = {
        {"a file held by another program", heldFile},
        {"a folder that does not exist", folder + "gone\\Instruc.txt"},
        {"the path of a folder", subfolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recordings are emptied for each case, or the title and mail of the case before would
        // pass for this one.
        g_finishBoxes.clear();
        printedTitle.clear();
        mailed.clear();
        m_setup.savePath = c.path;
        Help_FinishInstructions(m_edit, m_setup, &m_owner, m_output);
        // Exactly one box may appear per failed save. The assertion also protects the reads of
        // g_finishBoxes[0] below.
        ASSERT_EQ(1u, g_finishBoxes.size());
        EXPECT_NE(std::string::npos, g_finishBoxes[0].find(std::string(c.path))) << g_finishBoxes[0];
        EXPECT_FALSE(printedTitle.empty()) << "printing still happens";
        EXPECT_FALSE(mailed.empty()) << "and the mail";
    }
    ::CloseHandle(held);
    // This can be read only after the handle is closed, as SavedText could not open the file
    // before. The old content shows that the refused save did not cut the file short.
    EXPECT_EQ("kept\r\n", SavedText(heldFile));
    ::DeleteFileA(heldFile);
    ::RemoveDirectoryA(subfolder);
    ::RemoveDirectoryA(folder);
}

TEST(HelpSetup, MutatedStoredTextsAreRefusedOrReadBackTheSame) {
    // A default record has empty strings, so a second one with both strings filled puts text and
    // lengths other than zero among the starting texts.
    Aps_Help_Setup filled;
    filled.software = 1;
    filled.availability = 2;
    filled.mail = true;
    filled.mailRecipient = "bob@example.net";
    filled.times = "evenings";
    EXPECT_TRUE(RefusedOrReadBackTheSame<Aps_Help_Setup>(
        kLinedFlags, {WrittenWith(kLinedFlags, Aps_Help_Setup()), WrittenWith(kLinedFlags, filled)}));
}
