// The chat bar on its own in a frame: a line goes out only while the entry is connected
// (status 1) and is shown in the user's font only once it has gone; otherwise the user is
// asked to connect, and a Yes connects first and shows the line when it is posted; an empty
// line is refused with a reminder; Enter sends only when the settings say so and Escape does
// nothing; arriving lines show in the other user's font; the other user's beep sounds and
// makes the caption glow for a moment, even when a minimised window stays minimised; the
// context menu offers the bar's commands in their order, and its sound is the program's own.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "chat/request_chat.h"
#include "chat/request_task_chat.h"
#include "chat_bar_fixture.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_settings.h"
#include "chatwindow/gui_chat_test_answers.h"
#include "classes/base/exc_logic.h"
#include "classes/win32/tasks/deploy_task.h"
#include "settings/aps_display_settings.h"
#include "support/message_pump.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// Expected texts come from the same string resources the bar uses, so a change of wording does not
// break the tests.
CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

// Runs the same line through each connection status. Only status 1 may queue and show it; with any
// other status listed the box appears, and its answer decides whether the line stays in the input
// or moves into a request on the entry's tasks.
TEST(ChatBar, ALineGoesOutOnlyWhileConnectedOtherwiseTheUserIsAskedAndNothingShowsAsSent) {
    struct Case {
        const char* name;
        int status;
        int answer;
        bool posted;       // on the chat task's queue
        bool asked;        // the not-connected question
        bool keptInInput;  // the input still holds the line
        int taskRequests;  // a connect-then-chat request for the entry's tasks
    };
    const Case cases[] = {
        {"connected", 1, IDNO, true, false, false, 0},
        {"disconnected, No", 0, IDNO, false, true, true, 0},
        {"dialling or redial timer, No", 2, IDNO, false, true, true, 0},
        {"listening, No", 3, IDNO, false, true, true, 0},
        {"preparing to listen, No", 4, IDNO, false, true, true, 0},
        {"listening, Yes", 3, IDYES, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chat_Bar_Frame shown("ChatBarSend");
        Status_Cnt connection;
        connection.status = c.status;
        Deploy_Task tasks;
        ASSERT_TRUE(tasks.SetConnection(&connection));
        shown.bar->setEntryConnection(&connection, &tasks);
        // Set after the fixture is built, because its constructor puts the answer back to IDNO.
        Box_Record::answer = c.answer;

        // The send command goes by SendMessage and the recorder answers the box at once, so
        // everything the click does is finished when this returns and can be checked without
        // waiting.
        shown.typeAndSend("are you there?");
        EXPECT_EQ(c.posted ? 1 : 0, shown.bar->getChatTask().GetQueuedCount());
        ASSERT_EQ(c.asked ? 1u : 0u, Box_Record::texts.size());
        if (c.asked) {
            EXPECT_EQ(std::string(LoadText(IDS_CHAT_NOT_CONNECTED)), Box_Record::texts[0]);
        }
        EXPECT_EQ(c.keptInInput ? "are you there?" : "", shown.inputText());
        EXPECT_EQ(c.taskRequests, tasks.GetQueuedCount());
        if (c.posted) {
            // The line break comes first because the history starts each line with one; the
            // closing break has been removed by historyRuns().
            EXPECT_EQ((std::vector<Rtf_Run>{{kBlack, "\nare you there?"}}), shown.historyRuns());
        } else {
            EXPECT_EQ("", RtfText(shown.historyRuns())) << "a line that went nowhere is not shown as sent";
        }
        // The connection and the tasks are declared after the fixture and so are destroyed before
        // it. The bar has to let go of them here, or it would be left holding pointers to dead
        // objects.
        shown.bar->setEntryConnection(nullptr, nullptr);
    }
}

// Follows the Yes answer to its end: the request waits on the entry's task while the status is 0,
// and nothing shows in the history until the link is ready and the request has run.
TEST(ChatBar, AfterYesTheLineIsShownWhenTheConnectionIsUpAndItIsPosted) {
    Chat_Bar_Frame shown("ChatBarConnect");
    Status_Cnt connection;
    connection.status = 0;
    Deploy_Task tasks;
    ASSERT_TRUE(tasks.SetConnection(&connection));
    shown.bar->setEntryConnection(&connection, &tasks);
    Box_Record::answer = IDYES;
    shown.typeAndSend("call me back");
    ASSERT_EQ(1, tasks.GetQueuedCount());
    EXPECT_EQ("", RtfText(shown.historyRuns()));

    // The connection comes up: the task tells the peer the chat opened, then sends the line.
    connection.status = 1;
    tasks.SetLinkReady();
    tasks.Signal();
    // Messages are pumped during the wait, so the window can handle what reaches it while the task
    // runs. Both conditions are needed: an empty queue alone does not yet mean that the line is on
    // show.
    ASSERT_TRUE(PumpUntil([&] { return tasks.GetQueuedCount() == 0 && !RtfText(shown.historyRuns()).empty(); }));
    EXPECT_EQ((std::vector<Rtf_Run>{{kBlack, "\ncall me back"}}), shown.historyRuns());
    EXPECT_EQ(2, shown.bar->getChatTask().GetQueuedCount()) << "the opening, then the line";
    shown.bar->setEntryConnection(nullptr, nullptr);
}

TEST(ChatBar, AnEmptyLineIsRefusedWithAReminderAndNothingIsSent) {
    Chat_Bar_Frame shown("ChatBarEmpty");
    Status_Cnt connection;
    // Connected on purpose: the one box that appears can then only be the reminder, not the
    // question about connecting.
    connection.status = 1;
    shown.bar->setEntryConnection(&connection, nullptr);
    shown.typeAndSend("");
    ASSERT_EQ(1u, Box_Record::texts.size());
    EXPECT_EQ(std::string(LoadText(IDS_CHAT_FORGOT_TO_TYPE)), Box_Record::texts[0]);
    EXPECT_EQ(0, shown.bar->getChatTask().GetQueuedCount());
    EXPECT_EQ("", RtfText(shown.historyRuns()));
}

// Relies on the default settings, which the fixture ensures by deleting the stored ones: Enter
// sends at first, and one menu command turns that off.
TEST(ChatBar, EnterSendsOnlyWhenTheSettingsSaySoAndEscapeIsSwallowed) {
    Chat_Bar_Frame shown("ChatBarKeys");
    Status_Cnt connection;
    connection.status = 1;
    shown.bar->setEntryConnection(&connection, nullptr);
    Gui_Chat_Rich_Edit_Control* input = shown.bar->getPaneControl(Gui_Chat_Bar::InputPane);

    input->SetWindowText("by enter");
    input->SendMessage(WM_CHAR, VK_RETURN, 0);
    // The count stays at 1 for the rest of the test, since nothing here makes the chat task's link
    // ready; a second send would raise it to 2.
    EXPECT_EQ(1, shown.bar->getChatTask().GetQueuedCount());
    EXPECT_EQ("", shown.inputText());

    shown.bar->SendMessage(WM_COMMAND, ID_CHAT_SEND_ON_ENTER);
    EXPECT_FALSE(shown.bar->getSettings().sendsOnEnter());
    input->SetWindowText("two");
    input->SetSel(-1, -1);
    input->SendMessage(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(1, shown.bar->getChatTask().GetQueuedCount()) << "nothing more was sent";
    // Only the start is compared, so a line break that Enter adds to the input does not matter.
    EXPECT_EQ(0, shown.inputText().Find("two")) << "the line stays for the user";

    // PreTranslateMessage is called directly with messages built by hand. TRUE means the key has
    // been dealt with and goes no further; the letter shows that other keys still pass.
    MSG escape = {input->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(input->PreTranslateMessage(&escape));
    MSG letter = {input->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(input->PreTranslateMessage(&letter));

    Gui_Chat_Rich_Edit_Control loose;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { loose.SetChatBar(nullptr); }));
}

// Gives the bar one request of each known kind and one of kind 7. Only the first may add text and
// only the second may beep, so the unknown kind must leave both the history and the count alone.
TEST(ChatBar, ArrivingLinesShowInTheirFormatAndABeepSoundsAndGlowsForAMoment) {
    Chat_Bar_Frame shown("ChatBarArrive");
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, "from them"));
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Opened, ""));
    shown.bar->ShowChatRequest(Request_Chat(7, "a kind this program does not know"));
    PumpPending();
    EXPECT_EQ((std::vector<Rtf_Run>{{kBlue, "\nfrom them"}}), shown.historyRuns());
    EXPECT_EQ(1, Beep_Record::count.load());
    // The recorder asks the bar at the moment of the beep, so 1 here shows that the caption was
    // already glowing when the sound started.
    EXPECT_EQ(1, Beep_Record::glowing.load());
    EXPECT_TRUE(shown.bar->isGlowing());
    // The glow ends by itself.
    EXPECT_TRUE(PumpUntil([&] { return !shown.bar->isGlowing(); }, 20000));
}

// However long a chat runs, the history keeps only its newest lines: the oldest whole lines go
// once it passes its limit, and the newest line is always there, whole, at its end.
TEST(ChatBar, TheHistoryIsBoundedByDroppingItsOldestLines) {
    Chat_Bar_Frame shown("ChatBarBounded");
    Gui_Chat_Rich_Edit_Control* history = shown.bar->getPaneControl(Gui_Chat_Bar::HistoryPane);
    // Numbered lines of 4000 characters, until the history has passed its limit twice over.
    const int lineLength = 4000;
    // Enough lines for twice the limit, and five more: a limit of 100000 would give 50 + 5 = 55
    // lines.
    const int lines = static_cast<int>(2 * Gui_Chat_Bar::kHistoryLimit / lineLength) + 5;
    long longest = 0;
    for (int number = 0; number < lines; ++number) {
        CString line;
        // The number and its space take 7 characters, so 3993 times "x" fill the line up to 4000.
        // The number tells later which lines were kept.
        line.Format("%06d ", number);
        line += CString('x', lineLength - line.GetLength());
        shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, line));
        PumpPending();
        // Measured after every line, so that passing the limit for a moment is noticed too, not
        // only the length at the end.
        longest = std::max(longest, history->textEnd());
    }
    EXPECT_LE(longest, Gui_Chat_Bar::kHistoryLimit);
    CString text;
    history->GetWindowText(text);
    const std::string kept(text);
    // The last line is whole at the end; the first is gone; what is left starts at a line.
    CString last;
    last.Format("%06d ", lines - 1);
    last += CString('x', lineLength - last.GetLength());
    EXPECT_EQ(std::string(last), kept.substr(kept.size() - lineLength));
    EXPECT_EQ(std::string::npos, kept.find("000000 "));
    const std::size_t first = kept.find_first_not_of("\r\n");
    ASSERT_NE(std::string::npos, first);
    // Past the leading line breaks, six digits and then a space must follow. Had the trimming cut
    // a line in the middle, an "x" would stand here.
    EXPECT_EQ(' ', kept[first + 6]) << kept.substr(first, 20);
    // The lower bound: trimming may go below the kept length by up to one line, since whole lines
    // are dropped, but must not throw away more of the conversation.
    EXPECT_GE(static_cast<long>(kept.size()), Gui_Chat_Bar::kHistoryKept - lineLength);
}

// In each row the two settings are opposites, so a bar that looked at the wrong one for the
// direction of the call would fail every row.
TEST(ChatBar, AMinimisedWindowIsRestoredOnlyWhenTheDisplaySettingsSaySo) {
    struct Case {
        const char* name;
        bool placedTheCall;
        bool fromCallers, fromPeopleICall;
        bool restored;
    };
    const Case cases[] = {
        {"caller, shown", false, true, false, true},
        {"caller, kept minimised", false, false, true, false},
        {"called by me, shown", true, false, true, true},
        {"called by me, kept minimised", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Display_Settings display;
        display.setShowOnChatFromCallers(c.fromCallers);
        display.setShowOnChatFromPeopleICall(c.fromPeopleICall);
        {
            // The table lives in a block of its own, so the settings are stored and the container
            // is gone before the bar is made.
            Aps_Display_Settings_Container table;
            Aps_StoreAsFirst(table, display);
        }
        Chat_Bar_Frame shown("ChatBarMinimised");
        shown.bar->openChat(nullptr, c.placedTheCall);
        // Minimised only after the chat has been opened, so that the request below is what
        // restores the window or leaves it alone.
        shown.frame->ShowWindow(SW_MINIMIZE);
        PumpPending();
        shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Opened, ""));
        PumpPending();
        EXPECT_EQ(1, Beep_Record::count.load()) << "the sound plays either way";
        EXPECT_EQ(!c.restored, shown.frame->IsIconic() != FALSE);
    }
}

namespace {

// The fonts the user picks, one per opening of the font dialog; past the last, Cancel.
std::vector<CHARFORMATA> g_picks;
std::vector<UINT> g_titles;
// Stands in for the font dialog and hands out the prepared picks in order. With none left it
// returns false, as Cancel does, which also ends a bar that keeps asking.
bool PickFont(CHARFORMATA& format, UINT titleId, CWnd*) {
    g_titles.push_back(titleId);
    if (g_picks.empty()) return false;
    format = g_picks.front();
    g_picks.erase(g_picks.begin());
    return true;
}

}  // namespace

// The first pick is the other user's font, which must be refused with a box and asked for again;
// the second is green and is accepted. That makes one box and two dialogs.
TEST(ChatBar, MyFontCannotBeTheirsAndANewOneRecoloursWhatIWrote) {
    Chat_Bar_Frame shown("ChatBarFonts");
    Status_Cnt connection;
    connection.status = 1;
    shown.bar->setEntryConnection(&connection, nullptr);
    shown.typeAndSend("mine");
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, "theirs"));
    PumpPending();

    CHARFORMATA green = shown.bar->getSettings().getMyFormat();
    green.crTextColor = RGB(0, 128, 0);
    g_picks = {shown.bar->getSettings().getTheirFormat(), green};
    g_titles.clear();
    Gui_Chat_Bar::Font_Choice_Call before = Gui_Chat_Bar::setFontChoiceCall(&PickFont);
    shown.bar->SendMessage(WM_COMMAND, ID_CHAT_MY_FONT);
    // Put back before the first ASSERT, which would leave the test at once and let the replaced
    // call reach later tests.
    Gui_Chat_Bar::setFontChoiceCall(before);

    ASSERT_EQ(1u, Box_Record::texts.size());
    EXPECT_EQ(std::string(LoadText(IDS_CHAT_SAME_FONT)), Box_Record::texts[0]);
    EXPECT_EQ((std::vector<UINT>{IDS_CHAT_MY_FONT_TITLE, IDS_CHAT_MY_FONT_TITLE}), g_titles) << "asked again";
    EXPECT_EQ(RGB(0, 128, 0), shown.bar->getSettings().getMyFormat().crTextColor);
    EXPECT_EQ((std::vector<Rtf_Run>{{RGB(0, 128, 0), "\nmine"}, {kBlue, "\ntheirs"}}), shown.historyRuns());
    CHARFORMATA input = {};
    // A rich edit control goes by cbSize to know which version of the structure it is given, so it
    // has to be set before the call.
    input.cbSize = sizeof input;
    shown.bar->getPaneControl(Gui_Chat_Bar::InputPane)->GetDefaultCharFormat(input);
    EXPECT_EQ(RGB(0, 128, 0), input.crTextColor) << "what I type next is in the new font";
}

// The identifiers are written as numbers, so a changed value fails here even where the constants
// changed with it.
TEST(ChatBar, ItsContextMenuOffersEditingFontsSendOnEnterAndPrintingInThatOrder) {
    Chat_Bar_Frame shown("ChatBarMenu");
    struct Item {
        UINT id;  // 0: a separator
        const char* text;
    };
    const Item expected[] = {
        {0xE123, "Cu&t"}, {0xE122, "&Copy"}, {0xE125, "&Paste"}, {0, ""},
        {32783, "&My Chat Font..."}, {32784, "&Their Chat Font..."}, {0, ""},
        {33631, "&Send on <Enter>"}, {0, ""},
        {33677, "Page Set&up..."}, {33604, "Print Pre&view"}, {33603, "&Print"},
    };
    struct Case {
        const char* name;
        bool menuHasItems;  // the bar's items come after a separator
    };
    for (const Case& c : {Case{"the bar's own menu", false}, Case{"after other items", true}}) {
        SCOPED_TRACE(c.name);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        if (c.menuHasItems) menu.AppendMenu(MF_STRING, 100, "Other");
        shown.bar->OnContextMenuHook(&menu);
        // With "Other" at 0 and the separator at 1, the bar's items start at 2, and the menu holds
        // 2 + 12 = 14 items.
        const int first = c.menuHasItems ? 2 : 0;
        if (c.menuHasItems) {
            EXPECT_EQ(0u, menu.GetMenuItemID(1)) << "a separator before the bar's items";
        }
        ASSERT_EQ(first + static_cast<int>(std::size(expected)), static_cast<int>(menu.GetMenuItemCount()));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const int position = first + static_cast<int>(i);
            // GetMenuItemID gives 0 for a separator, which is why the table marks separators with
            // 0.
            EXPECT_EQ(expected[i].id, menu.GetMenuItemID(position)) << i;
            CString text;
            if (expected[i].id) menu.GetMenuString(position, text, MF_BYPOSITION);
            EXPECT_EQ(std::string(expected[i].text), std::string(text)) << i;
        }
        menu.DestroyMenu();
    }
}

// Reads the wave's header at fixed offsets, which holds for the plain layout of 44 bytes: a format
// chunk of 16 bytes with the data chunk right behind it. Another chunk in between would fail the
// "data" check.
TEST(ChatBar, TheOtherUsersBeepIsAShortWaveOfTheProgramsOwn) {
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(IDW_CHAT_BEEP), "WAVE");
    ASSERT_NE(nullptr, found) << "wave resource " << IDW_CHAT_BEEP;
    const DWORD size = ::SizeofResource(module, found);
    const auto* bytes = static_cast<const unsigned char*>(::LockResource(::LoadResource(module, found)));
    ASSERT_NE(nullptr, bytes);
    // The checks below read up to byte 43, so a shorter resource has to stop the test here.
    ASSERT_GE(size, 44u);
    // Numbers in a wave are stored lowest byte first: 78 56 34 12 reads as 0x12345678. The top
    // byte is made a DWORD before the shift, so that it cannot run into the sign bit of an int.
    auto word32 = [&](size_t at) {
        return static_cast<DWORD>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
               static_cast<DWORD>(bytes[at + 3]) << 24;
    };
    auto word16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(0, std::memcmp(bytes, "RIFF", 4));
    EXPECT_EQ(size - 8, word32(4)) << "the whole resource is the wave";
    EXPECT_EQ(0, std::memcmp(bytes + 8, "WAVEfmt ", 8));
    EXPECT_EQ(1u, word16(20)) << "PCM, which every sound device plays";
    const DWORD bytesPerSecond = word32(28);
    // An ASSERT, because the length below is divided by this value.
    ASSERT_GT(bytesPerSecond, 0u);
    EXPECT_EQ(0, std::memcmp(bytes + 36, "data", 4));
    // Data bytes over bytes per second: 2205 bytes at 11025 per second would be 0.2 seconds.
    const double seconds = static_cast<double>(word32(40)) / bytesPerSecond;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 1.0) << "a beep, not a tune";
}

namespace {

// A window of the test that receives the bar's answers.
struct Asker {
    // Static because the window procedure is a plain callback without an object; the constructor
    // clears both for each asker.
    static std::string answer;
    static int answers;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_COPYDATA) return ::DefWindowProcA(window, message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The data of WM_COPYDATA is valid only while the message is handled, so it is copied
        // here, and by its length, since no closing NUL can be counted on.
        answer.assign(static_cast<const char*>(data->lpData), data->cbData);
        ++answers;
        return 1;
    }
    Asker() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ChatTestAsker";
        ::RegisterClassA(&windowClass);
        window = ::CreateWindowA("ChatTestAsker", "", 0, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
        answer.clear();
        answers = 0;
    }
    ~Asker() { ::DestroyWindow(window); }
    // Sends the question with this window as the address for the answer. The answer comes back
    // through Proc before SendMessage returns, so it can be read right after; the result is 1 when
    // the bar answered and 0 when it did not.
    LRESULT ask(Gui_Chat_Bar& bar, int question) {
        return bar.SendMessage(::RegisterWindowMessageA(Gui_Chat_Test_Answers::kQuestionMessage),
                               reinterpret_cast<WPARAM>(window), question);
    }
    HWND window = nullptr;
};
std::string Asker::answer;
int Asker::answers = 0;

// The answers switched off whatever the test's outcome.
struct Answers_Off {
    // Runs even when an ASSERT leaves the test early, so later tests find the answers off and the
    // variable gone.
    ~Answers_Off() {
        Gui_Chat_Test_Answers::SetOn(false);
        ::SetEnvironmentVariableA(Gui_Chat_Test_Answers::kSwitchVariable, nullptr);
    }
};

}  // namespace

TEST(ChatBar, AnswersATestsQuestionsOnlyWhenTheEnvironmentSwitchesThemOn) {
    // Declared first and so destroyed last, after the asker and the bar.
    Answers_Off off;
    Chat_Bar_Frame shown("ChatBarAnswers");
    Asker asker;
    ::SetEnvironmentVariableA(Gui_Chat_Test_Answers::kSwitchVariable, nullptr);
    EXPECT_FALSE(Gui_Chat_Test_Answers::InstallWhenAsked());
    EXPECT_EQ(0, asker.ask(*shown.bar, Gui_Chat_Test_Answers::State));
    EXPECT_EQ(0, Asker::answers) << "a program not under test tells nothing";

    ::SetEnvironmentVariableA(Gui_Chat_Test_Answers::kSwitchVariable, "1");
    ASSERT_TRUE(Gui_Chat_Test_Answers::InstallWhenAsked());
    shown.typeAndSend("typed \xFF");  // not connected: asked (the box says No), kept in the input
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, "from them"));
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Opened, ""));
    PumpPending();
    // Installing the answers replaces the beep call the fixture had set, so the recorder hears
    // nothing and the count is kept by the answers instead.
    EXPECT_EQ(0, Beep_Record::count.load()) << "counted, not played";
    EXPECT_EQ(1, Gui_Chat_Test_Answers::BeepCount());

    EXPECT_EQ(1, asker.ask(*shown.bar, Gui_Chat_Test_Answers::State));
    std::map<std::string, std::string> state;
    std::istringstream lines(Asker::answer);
    // Each line is a name, a space and a value: ">>" stops before the space, getline takes " 1"
    // from "glows 1", and substr(1) leaves "1".
    for (std::string name, value; lines >> name && std::getline(lines, value);) state[name] = value.substr(1);
    EXPECT_EQ("0", state["open"]);
    EXPECT_EQ("0", state["connected"]);
    EXPECT_EQ("1", state["glows"]);
    EXPECT_EQ("1", state["beeps"]);
    // Hexadecimal keeps the answer readable line by line whatever was typed; the byte FF shows
    // that characters outside ASCII come through unchanged.
    EXPECT_EQ("747970656420FF", state["input"]) << "\"typed \\xFF\" in hexadecimal";
    EXPECT_EQ(1, asker.ask(*shown.bar, Gui_Chat_Test_Answers::HistoryRtf));
    std::ostringstream streamed;
    shown.bar->getPaneControl(Gui_Chat_Bar::HistoryPane)->streamOut(streamed);
    // Cut at the first NUL, just as historyRuns() does.
    EXPECT_EQ(streamed.str().substr(0, streamed.str().find('\0')), Asker::answer) << "the history as it streams out";
    EXPECT_EQ("\nfrom them", RtfText(shown.historyRuns()));
    EXPECT_EQ(0, asker.ask(*shown.bar, 99)) << "an unknown question";
    // The state and the history make two; neither the question asked before the switch nor the
    // unknown one may have sent anything.
    EXPECT_EQ(2, Asker::answers);
}
