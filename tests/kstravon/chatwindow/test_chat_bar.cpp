// The chat bar on its own in a frame: a line goes out only while the entry is connected
// (status 1) and is shown in the user's font only once it has gone; otherwise the user is
// asked to connect, and a Yes connects first and shows the line when it is posted; an empty
// line is refused with a reminder; Enter sends only when the settings say so and Escape does
// nothing; arriving lines show in the other user's font; the other user's beep sounds and
// makes the caption glow for a moment, even when a minimised window stays minimised.
#include <gtest/gtest.h>

#include "chat/request_chat.h"
#include "chat/request_task_chat.h"
#include "chat_bar_fixture.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_settings.h"
#include "classes/base/exc_logic.h"
#include "classes/win32/tasks/deploy_task.h"
#include "settings/aps_display_settings.h"
#include "support/message_pump.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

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
        Box_Record::answer = c.answer;

        shown.typeAndSend("are you there?");
        EXPECT_EQ(c.posted ? 1 : 0, shown.bar->getChatTask().GetQueuedCount());
        ASSERT_EQ(c.asked ? 1u : 0u, Box_Record::texts.size());
        if (c.asked) EXPECT_EQ(std::string(LoadText(IDS_CHAT_NOT_CONNECTED)), Box_Record::texts[0]);
        EXPECT_EQ(c.keptInInput ? "are you there?" : "", shown.inputText());
        EXPECT_EQ(c.taskRequests, tasks.GetQueuedCount());
        if (c.posted) {
            EXPECT_EQ((std::vector<Rtf_Run>{{kBlack, "\nare you there?"}}), shown.historyRuns());
        } else {
            EXPECT_EQ("", RtfText(shown.historyRuns())) << "a line that went nowhere is not shown as sent";
        }
        shown.bar->setEntryConnection(nullptr, nullptr);
    }
}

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
    ASSERT_TRUE(PumpUntil([&] { return tasks.GetQueuedCount() == 0 && !RtfText(shown.historyRuns()).empty(); }));
    EXPECT_EQ((std::vector<Rtf_Run>{{kBlack, "\ncall me back"}}), shown.historyRuns());
    EXPECT_EQ(2, shown.bar->getChatTask().GetQueuedCount()) << "the opening, then the line";
    shown.bar->setEntryConnection(nullptr, nullptr);
}

TEST(ChatBar, AnEmptyLineIsRefusedWithAReminderAndNothingIsSent) {
    Chat_Bar_Frame shown("ChatBarEmpty");
    Status_Cnt connection;
    connection.status = 1;
    shown.bar->setEntryConnection(&connection, nullptr);
    shown.typeAndSend("");
    ASSERT_EQ(1u, Box_Record::texts.size());
    EXPECT_EQ(std::string(LoadText(IDS_CHAT_FORGOT_TO_TYPE)), Box_Record::texts[0]);
    EXPECT_EQ(0, shown.bar->getChatTask().GetQueuedCount());
    EXPECT_EQ("", RtfText(shown.historyRuns()));
}

TEST(ChatBar, EnterSendsOnlyWhenTheSettingsSaySoAndEscapeIsSwallowed) {
    Chat_Bar_Frame shown("ChatBarKeys");
    Status_Cnt connection;
    connection.status = 1;
    shown.bar->setEntryConnection(&connection, nullptr);
    Gui_Chat_Rich_Edit_Control* input = shown.bar->getPaneControl(Gui_Chat_Bar::InputPane);

    input->SetWindowText("by enter");
    input->SendMessage(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(1, shown.bar->getChatTask().GetQueuedCount());
    EXPECT_EQ("", shown.inputText());

    shown.bar->SendMessage(WM_COMMAND, ID_CHAT_SEND_ON_ENTER);
    EXPECT_FALSE(shown.bar->getSettings().sendsOnEnter());
    input->SetWindowText("two");
    input->SetSel(-1, -1);
    input->SendMessage(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(1, shown.bar->getChatTask().GetQueuedCount()) << "nothing more was sent";
    EXPECT_EQ(0, shown.inputText().Find("two")) << "the line stays for the user";

    MSG escape = {input->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(input->PreTranslateMessage(&escape));
    MSG letter = {input->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(input->PreTranslateMessage(&letter));

    Gui_Chat_Rich_Edit_Control loose;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { loose.SetChatBar(nullptr); }));
}

TEST(ChatBar, ArrivingLinesShowInTheirFormatAndABeepSoundsAndGlowsForAMoment) {
    Chat_Bar_Frame shown("ChatBarArrive");
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, "from them"));
    shown.bar->ShowChatRequest(Request_Chat(Request_Chat::Opened, ""));
    shown.bar->ShowChatRequest(Request_Chat(7, "a kind this program does not know"));
    PumpPending();
    EXPECT_EQ((std::vector<Rtf_Run>{{kBlue, "\nfrom them"}}), shown.historyRuns());
    EXPECT_EQ(1, Beep_Record::count.load());
    EXPECT_EQ(1, Beep_Record::glowing.load());
    EXPECT_TRUE(shown.bar->isGlowing());
    // The glow ends by itself.
    EXPECT_TRUE(PumpUntil([&] { return !shown.bar->isGlowing(); }, 20000));
}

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
            Aps_Display_Settings_Container table;
            Aps_StoreAsFirst(table, display);
        }
        Chat_Bar_Frame shown("ChatBarMinimised");
        shown.bar->openChat(nullptr, c.placedTheCall);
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
bool PickFont(CHARFORMATA& format, UINT titleId, CWnd*) {
    g_titles.push_back(titleId);
    if (g_picks.empty()) return false;
    format = g_picks.front();
    g_picks.erase(g_picks.begin());
    return true;
}

}  // namespace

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
    Gui_Chat_Bar::setFontChoiceCall(before);

    ASSERT_EQ(1u, Box_Record::texts.size());
    EXPECT_EQ(std::string(LoadText(IDS_CHAT_SAME_FONT)), Box_Record::texts[0]);
    EXPECT_EQ((std::vector<UINT>{IDS_CHAT_MY_FONT_TITLE, IDS_CHAT_MY_FONT_TITLE}), g_titles) << "asked again";
    EXPECT_EQ(RGB(0, 128, 0), shown.bar->getSettings().getMyFormat().crTextColor);
    EXPECT_EQ((std::vector<Rtf_Run>{{RGB(0, 128, 0), "\nmine"}, {kBlue, "\ntheirs"}}), shown.historyRuns());
    CHARFORMATA input = {};
    input.cbSize = sizeof input;
    shown.bar->getPaneControl(Gui_Chat_Bar::InputPane)->GetDefaultCharFormat(input);
    EXPECT_EQ(RGB(0, 128, 0), input.crTextColor) << "what I type next is in the new font";
}
