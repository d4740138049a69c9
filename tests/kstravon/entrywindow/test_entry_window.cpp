// An entry's window on its own thread: its class and title, answer mode's reference it holds,
// and its frame deleted exactly once whether the user closes the window or the thread is told
// to end while the window is up; its bars (the chat bar, the file selector) shown and hidden
// from the View menu, Properties on the entry's sheet, and More Windows' list of every entry
// window. Entries live in the product tests' tables (a scratch folder stands in for the
// shell's folders).
#include <gtest/gtest.h>

#include <windows.h>

#include <afxsock.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classes/base/exc_application.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/tasks/deploy_task.h"
#include "commands/cmd_entry_sheet.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_kv.h"
#include "connection/cnt_take_over.h"
#include "connection_test_support.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"
#include "entry_test_support.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/entry_delivery_deadline.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/kestravon_view.h"
#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_kestravon_sent_message.h"
#include "resultnotice/aps_sent_message_ids.h"
#include "entrywindow/thd_kestravon.h"
#include "pickup/req_file_pickup_notify.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_table.h"
#include "support/message_box_recorder.h"
#include "classes/base/exc_runtime.h"
#include "programdialogs/program_dialogs_ids.h"
#include "programwindows/kv_window_opener.h"
#include "registration/kv_registration.h"
#include "test_doorman.h"
#include "support/throws_own.h"

namespace {

using kv_test::WaitUntil;

std::string ClassOf(HWND window) {
    char name[128] = "";
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TitleOf(HWND window) {
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

bool ThreadRuns(const char* entry) { return Thd_Manager::Instance().FindByName(entry) != nullptr; }

class EntryWindow : public kv_test::EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        Aps_Kestravon_Entry_Container table;
        for (const char* name : {"Ann", "Bob"}) {
            Aps_Kestravon_Entry entry(name, "", 2);
            table.Insert(&entry);
        }
        ASSERT_EQ(0, KestravonMainFrame::LiveCount());
    }
    void TearDown() override {
        EXPECT_TRUE(WaitUntil([] { return !ThreadRuns("Ann") && !ThreadRuns("Bob"); }));
        EXPECT_TRUE(WaitUntil([] { return KestravonMainFrame::LiveCount() == 0; }))
            << "every frame is deleted once its window went";
        EntryScratchTest::TearDown();
    }
    // Starts the entry's thread (minimised) and waits for its window; null on failure.
    static HWND Open(const char* entry) {
        auto* thread = new Thd_Kestravon(entry);
        if (!thread->Start(false)) return nullptr;
        HWND frame = nullptr;
        WaitUntil([&] {
            frame = Aps_FindEntryWindowForTest(entry);
            return frame != nullptr;
        });
        return frame;
    }
    static HWND Aps_FindEntryWindowForTest(const char* entry) {
        return ::FindWindowA((std::string("Kestravon_Entry:") + entry).c_str(), nullptr);
    }
};

TEST_F(EntryWindow, EachEntryHasAWindowOfItsOwnClass) {
    HWND ann = Open("Ann");
    HWND bob = Open("Bob");
    ASSERT_NE(nullptr, ann);
    ASSERT_NE(nullptr, bob);
    EXPECT_EQ("Kestravon_Entry:Ann", ClassOf(ann));
    EXPECT_EQ("Kestravon_Entry:Bob", ClassOf(bob));
    EXPECT_EQ(0u, TitleOf(ann).find("Kestravon+ to Ann")) << TitleOf(ann);
    EXPECT_TRUE(::IsIconic(ann)) << "started not to be shown: minimised";
    EXPECT_EQ(2, KestravonMainFrame::LiveCount());
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ::PostMessageA(bob, WM_CLOSE, 0, 0);
}

// A window opened again (each call answer mode takes opens one) finds its class registered:
// the class keeps its icon and no icon is drawn that nothing would own.
TEST_F(EntryWindow, AWindowOpenedAgainDrawsNoIconForItsClass) {
    // An entry of its own: no window of this process registered its class yet.
    {
        Aps_Entry_Icon_Container icons;
        if (icons.GetCount() == 0) icons.seedBuiltInIcons();
        Aps_Kestravon_Entry cora("Cora", "", 2);
        Aps_Kestravon_Entry_Container table;
        table.Insert(&cora);
    }
    HWND first = Open("Cora");
    ASSERT_NE(nullptr, first);
    const HICON classIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(first, GCLP_HICON));
    ::PostMessageA(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Cora"); }));
    EXPECT_NE(nullptr, classIcon) << "the entry's icon was drawn for its class";
    Aps_Kestravon_Entry_Container table;
    ASSERT_TRUE(table.containsName("Cora"));
    EXPECT_EQ(classIcon, Thd_Kestravon::FrameIcon("Kestravon_Entry:Cora", *table.findByName("Cora")));
    HWND again = Open("Cora");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(classIcon, reinterpret_cast<HICON>(::GetClassLongPtrA(again, GCLP_HICON)));
    ::PostMessageA(again, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return !ThreadRuns("Cora"); }));
}

TEST_F(EntryWindow, AThreadToldToEndWhileItsWindowIsUpDeletesTheFrameOnce) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    // The thread's message loop ends while the window is up: its exit destroys the window,
    // and the frame deletes itself with it.
    Thd_Base* thread = Thd_Manager::Instance().FindByName("Ann");
    ASSERT_NE(nullptr, thread);
    ASSERT_TRUE(::PostThreadMessageA(thread->m_nThreadID, WM_QUIT, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(ann); }));
}

TEST_F(EntryWindow, ACommandPostedToAClosedWindowFailsInsteadOfReachingItsFrame) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(ann); }));
    EXPECT_FALSE(::PostMessageA(ann, KestravonMainFrame::kConnectionCommandMessage, 0, 0));
}

// A connected mark left by a copy that ended on a call goes when the entry's window starts; a
// call answer mode accepted for the entry, still on its way to a window, marked the entry for
// itself, and its mark stays through the start of the window that takes it. The window's end
// clears the mark either way.
TEST_F(EntryWindow, AStaleConnectedMarkGoesButTheMarkOfACallComingStays) {
    const auto mark = [](bool connected) {
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry ann(*table.findByName("Ann"));
        ann.setConnected(connected);
        table.Update(&ann);
    };
    const auto marked = [] {
        Aps_Kestravon_Entry_Container table;
        return table.findByName("Ann")->isConnected();
    };
    for (bool callComing : {false, true}) {
        SCOPED_TRACE(callComing ? "a call coming" : "no call coming");
        mark(true);
        // A call whose window is still to come: its start (here one that fails) is over, the
        // call not yet handed over or cancelled.
        Cnt_Call_Receiver receiver([](const CString&) { return false; });
        std::unique_ptr<Cnv_Window_Start> call;
        if (callComing) {
            call = receiver.beginCall("Ann");
            ASSERT_TRUE(call);
            EXPECT_FALSE(call->Wait());
        }
        HWND ann = Open("Ann");
        ASSERT_NE(nullptr, ann);
        EXPECT_EQ(callComing, marked()) << "once the window started";
        mark(true);
        ::PostMessageA(ann, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Ann"); }));
        EXPECT_FALSE(marked()) << "once the window ended";
        if (callComing) receiver.cancelCall("Ann");
        EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing("Ann"));
    }
}

TEST_F(EntryWindow, HoldsAnswerModesReferenceAndClosingLeavesAnswerModeListening) {
    kv_test::Test_Doorman doorman;
    ASSERT_TRUE(doorman.Start());
    // Whatever the test's outcome, answer mode ends before its object goes.
    struct Ender {
        kv_test::Test_Doorman& doorman;
        ~Ender() {
            doorman.StopListening();
            while (doorman.GetReferenceCount() > 0) doorman.Release();
            EXPECT_EQ(Thd_Base::Thd_Wait_Ended, doorman.WaitForDeath(kv_test::kPatienceMs));
        }
    } ender{doorman};
    doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 0);
    doorman.StartListening(true);
    ASSERT_TRUE(kv_test::SettleThread(doorman.m_nThreadID));
    ASSERT_TRUE(doorman.IsListening());
    ASSERT_EQ(2, doorman.GetReferenceCount());

    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    EXPECT_EQ(3, doorman.GetReferenceCount());
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Ann"); }));
    EXPECT_EQ(2, doorman.GetReferenceCount());
    EXPECT_TRUE(doorman.IsListening());
    EXPECT_TRUE(kv_test::ListeningSemaphoreExists());
}

// The text of the status line's first pane, read from the window's status control by another
// thread: nothing reaches the window's own message loop.
std::string StatusLineText(HWND frame) {
    HWND status = ::GetDlgItem(frame, AFX_IDW_STATUS_BAR);
    if (!status) return "(no status line)";
    char text[256] = "";
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored))
        return "(no answer)";
    return text;
}

// The status line says answer mode waits for calls while it does, and stops saying it once
// answer mode stopped (the tray's Exit), though nothing else reaches the window.
TEST_F(EntryWindow, TheStatusLineFollowsAnswerModeWithNothingPostedToTheWindow) {
    kv_test::Test_Doorman doorman;
    ASSERT_TRUE(doorman.Start());
    struct Ender {
        kv_test::Test_Doorman& doorman;
        ~Ender() {
            doorman.StopListening();
            while (doorman.GetReferenceCount() > 0) doorman.Release();
            EXPECT_EQ(Thd_Base::Thd_Wait_Ended, doorman.WaitForDeath(kv_test::kPatienceMs));
        }
    } ender{doorman};
    doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 0);
    doorman.StartListening(true);
    ASSERT_TRUE(kv_test::SettleThread(doorman.m_nThreadID));
    ASSERT_TRUE(doorman.IsListening());

    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    EXPECT_TRUE(WaitUntil([&] { return StatusLineText(ann) == "Kestravon+ is currently waiting for calls"; }))
        << StatusLineText(ann);
    doorman.StopListening();
    ASSERT_TRUE(kv_test::SettleThread(doorman.m_nThreadID));
    ASSERT_FALSE(doorman.IsListening());
    EXPECT_TRUE(WaitUntil([&] { return StatusLineText(ann) == "Ready"; })) << StatusLineText(ann);
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

TEST_F(EntryWindow, AnEntryThatIsNotInThePhonebookIsRefused) {
    Thd_Kestravon thread("Nobody");
    // The refusal is the message naming the entry, and no window thread runs for it.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Application>([&] { thread.Start(true); }, [](Exc_Application& e) {
        EXPECT_EQ(Thd_Kestravon::kEntryNotFoundString, e.GetErrorId());
        char text[256] = "";
        e.GetErrorMessage(text, sizeof text);
        EXPECT_STREQ("Entry Nobody not found", text);
    }));
    EXPECT_FALSE(ThreadRuns("Nobody"));
}

// ---- The chat bar in the entry window ---------------------------------------------------------

HWND ChildWithId(HWND parent, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The command as the menu gives it to the frame, carried out on the frame's thread.
[[nodiscard]] ::testing::AssertionResult Command(HWND frame, UINT id) {
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutA(frame, WM_COMMAND, id, 0, SMTO_NORMAL, kv_test::kPatienceMs, &result))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window did not take command " << id;
}

TEST_F(EntryWindow, TheChatBarIsDockedAtTheBottomAndTheViewMenuShowsAndHidesIt) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    HWND chat = ChildWithId(ann, KestravonMainFrame::kChatBarId);
    ASSERT_NE(nullptr, chat);
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, ::GetDlgCtrlID(::GetParent(chat)));
    // The window starts minimised: the bar's own style says it is shown.
    EXPECT_NE(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
    ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdChatBar));
    EXPECT_EQ(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
    ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdChatBar));
    EXPECT_NE(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

// The screen the next entry window starts on.
std::atomic<int> g_screenHeight{768};
int TestScreenHeight() { return g_screenHeight.load(); }

TEST_F(EntryWindow, OnALowScreenTheChatBarStartsHiddenAndFloatingElseDockedAtTheBottom) {
    struct Case {
        int height;
        bool low;
    } cases[] = {{480, true}, {481, false}, {200, true}, {1024, false}};
    const KestravonMainFrame::Screen_Height before = KestravonMainFrame::SetScreenHeight(&TestScreenHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        g_screenHeight = c.height;
        HWND ann = Open("Ann");
        ASSERT_NE(nullptr, ann);
        auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
        ASSERT_NE(nullptr, thread);
        KestravonMainFrame* frame = thread->GetMainFrame();
        ASSERT_NE(nullptr, frame);
        HWND chat = frame->GetChatBar().GetSafeHwnd();
        ASSERT_NE(nullptr, chat);
        const HWND dock = ::GetParent(chat);
        if (c.low) {
            EXPECT_EQ(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE) << "no room: the bar starts hidden";
            EXPECT_NE(ann, ::GetAncestor(chat, GA_ROOT)) << "floating in a window of its own";
            EXPECT_NE(AFX_IDW_DOCKBAR_BOTTOM, ::GetDlgCtrlID(dock));
            EXPECT_NE(0u, frame->GetChatBar().GetBarStyle() & CBRS_ALIGN_TOP) << "laid out as across the top";
            // The View menu brings it up where the user finds it.
            ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdChatBar));
            EXPECT_NE(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
            EXPECT_TRUE(::IsWindowVisible(::GetAncestor(chat, GA_ROOT)));
        } else {
            EXPECT_NE(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
            EXPECT_EQ(ann, ::GetAncestor(chat, GA_ROOT));
            EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, ::GetDlgCtrlID(dock));
        }
        ::PostMessageA(ann, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([] { return !ThreadRuns("Ann") && KestravonMainFrame::LiveCount() == 0; }));
        // Each start begins from no saved layout: closing kept this one's.
        kv_test::DeleteTestBaseKey();
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry("Ann", "", 2);
        table.Insert(&entry);
    }
    KestravonMainFrame::SetScreenHeight(before);
}

TEST_F(EntryWindow, FocusingTheChatShowsTheBarAndLeavesTheToolbarsAlone) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    HWND chat = ChildWithId(ann, KestravonMainFrame::kChatBarId);
    HWND standard = ChildWithId(ann, KestravonMainFrame::kStandardBarId);
    HWND kestravon = ChildWithId(ann, KestravonMainFrame::kKestravonBarId);
    ASSERT_TRUE(chat && standard && kestravon);
    ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdChatBar));
    ASSERT_EQ(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE);
    // A line arriving asks for the focus each time: the bar comes back and stays, and no
    // toolbar goes away.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdFocusChat));
        EXPECT_NE(0, ::GetWindowLongPtrA(chat, GWL_STYLE) & WS_VISIBLE) << time;
        EXPECT_NE(0, ::GetWindowLongPtrA(standard, GWL_STYLE) & WS_VISIBLE) << time;
        EXPECT_NE(0, ::GetWindowLongPtrA(kestravon, GWL_STYLE) & WS_VISIBLE) << time;
    }
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

TEST_F(EntryWindow, TheChatBarFollowsTheEntrysConnectionAndAPostedLineMarksIt) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    KestravonMainFrame* frame = thread->GetMainFrame();
    Cnt_KV* connection = thread->GetConnection();
    ASSERT_TRUE(frame && connection);
    Gui_Chat_Bar& bar = frame->GetChatBar();
    EXPECT_FALSE(bar.isConnected()) << "not connected: status " << connection->GetStatus();
    EXPECT_FALSE(connection->IsAskingBeforeRelease());
    // What a chat line posted on the link tells the connection.
    bar.getChatTask().NoteChatPosted();
    EXPECT_TRUE(connection->IsAskingBeforeRelease());
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

// Windows that take calls, as the program's start lets them: Winsock started for the whole
// process. A CTest entry of their own runs them, so that the other tests keep the process
// they were written for (no socket works there).
class EntryWindowCall : public EntryWindow {};

// The window ends an answered call by itself, on its own timer, once the answering side's
// limit of length or of inactivity is reached (limits of 0 minutes are reached at the first
// tick; the test's timer ticks every 50 ms); a call within its limits stays up.
TEST_F(EntryWindowCall, TheWindowEndsAnAnsweredCallByItsLengthOrItsInactivity) {
    kv_test::Test_Answer_Mode answerMode;
    // What the program's start does for its windows' calls: sockets, and the prototypes the
    // conversation a call starts is made from.
    ASSERT_TRUE(AfxSocketInit());
    Kv_RegisterProgramPrototypes();
    struct Period_Reset {
        UINT before = KestravonMainFrame::SetConnectionTimerPeriod(50);
        ~Period_Reset() { KestravonMainFrame::SetConnectionTimerPeriod(before); }
    } periodReset;
    struct Case {
        const char* what;
        bool limitLength;
        int lengthMinutes;
        bool limitInactivity;
        int inactivityMinutes;
        bool ends;
    };
    const Case cases[] = {
        {"length reached", true, 0, false, 0, true},
        {"inactive long enough", false, 0, true, 0, true},
        {"within both limits", true, 30, true, 15, false},
        {"no limits", false, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Answer_Security limits;
        limits.setLimitsConnectionLength(c.limitLength);
        limits.setConnectionLengthLimit(c.lengthMinutes);
        limits.setDisconnectsWhenInactive(c.limitInactivity);
        limits.setInactivityLimit(c.inactivityMinutes);
        Aps_Answer_Security_Container table;
        Aps_StoreAsFirst(table, limits);

        HWND ann = Open("Ann");
        ASSERT_NE(nullptr, ann);
        auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
        ASSERT_NE(nullptr, thread);
        // The window is made before its connection: the call is handed over once both are.
        ASSERT_TRUE(WaitUntil([&] { return thread->GetConnection() != nullptr; }));
        Cnt_KV* connection = thread->GetConnection();
        kv_test::Socket_Pair call;
        std::unique_ptr<Utl_HandOff> handOff(new Utl_HandOff);
        handOff->Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
        const DWORD tick = handOff->GetCreationTick();
        ASSERT_TRUE(Cnt_Take_Over::Post(ann, handOff, CString()));
        if (c.ends) {
            EXPECT_TRUE(call.PeerSeesClose()) << "the window ended the call";
            EXPECT_TRUE(WaitUntil([&] { return answerMode.lastRestartTick.load() == tick; }))
                << "answer mode listens again after the call";
        } else {
            ASSERT_TRUE(WaitUntil([&] { return connection->GetStatus() == CntBase::kConnected; }));
            EXPECT_FALSE(call.PeerSeesClose(1000)) << "twenty ticks later the call is still up";
            EXPECT_EQ(CntBase::kConnected, connection->GetStatus());
            ::PostMessageA(ann, KestravonMainFrame::kDisconnectRequestMessage, 0, 0);
            EXPECT_TRUE(call.PeerSeesClose());
        }
        if (::IsWindow(ann)) ::PostMessageA(ann, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Ann"); }));
    }
}

// A call the other side drops: the status line says "Connected with" the entry while the call
// lasts and stops saying it once the call is lost, though nothing else reaches the window.
TEST_F(EntryWindowCall, TheStatusLineStopsSayingConnectedOnceTheCallIsLost) {
    kv_test::Test_Answer_Mode answerMode;
    ASSERT_TRUE(AfxSocketInit());
    Kv_RegisterProgramPrototypes();
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    ASSERT_TRUE(WaitUntil([&] { return thread->GetConnection() != nullptr; }));
    Cnt_KV* connection = thread->GetConnection();
    kv_test::Socket_Pair call;
    std::unique_ptr<Utl_HandOff> handOff(new Utl_HandOff);
    handOff->Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
    ASSERT_TRUE(Cnt_Take_Over::Post(ann, handOff, CString()));
    ASSERT_TRUE(WaitUntil([&] { return connection->GetStatus() == CntBase::kConnected; }));
    EXPECT_TRUE(WaitUntil([&] { return StatusLineText(ann) == "Connected with Ann"; })) << StatusLineText(ann);
    ::closesocket(call.peer);
    call.peer = INVALID_SOCKET;
    ASSERT_TRUE(WaitUntil([&] { return connection->GetStatus() != CntBase::kConnected; }));
    const std::string idle = kv_test::ListeningSemaphoreExists() ? "Kestravon+ is currently waiting for calls" : "Ready";
    EXPECT_TRUE(WaitUntil([&] { return StatusLineText(ann) == idle; })) << StatusLineText(ann);
    if (::IsWindow(ann)) ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Ann"); }));
}

// Holds a window thread at a message of its own until the test opens the gate: the thread's
// queue fills behind it in the order the test posts.
class Message_Gate {
public:
    static constexpr UINT kGateMessage = WM_APP + 0x3F0;

    explicit Message_Gate(DWORD thread) {
        s_reached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        s_open = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, HoldAtGate, nullptr, thread);
    }
    ~Message_Gate() {
        Open();
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        ::CloseHandle(s_reached);
        ::CloseHandle(s_open);
    }
    bool Installed() const { return m_hook != nullptr; }
    // The thread is held once it took the gate's message from its queue.
    bool Hold(HWND window) {
        return ::PostMessageA(window, kGateMessage, 0, 0) && ::WaitForSingleObject(s_reached, 10000) == WAIT_OBJECT_0;
    }
    void Open() { ::SetEvent(s_open); }

private:
    static LRESULT CALLBACK HoldAtGate(int code, WPARAM removal, LPARAM argument) {
        const MSG* message = reinterpret_cast<const MSG*>(argument);
        if (code == HC_ACTION && message && message->message == kGateMessage) {
            ::SetEvent(s_reached);
            ::WaitForSingleObject(s_open, 30000);
        }
        return ::CallNextHookEx(nullptr, code, removal, argument);
    }

    static HANDLE s_reached;
    static HANDLE s_open;
    HHOOK m_hook = nullptr;
};
HANDLE Message_Gate::s_reached = nullptr;
HANDLE Message_Gate::s_open = nullptr;

// A call answer mode handed to the entry's window, which the user closes before the window
// took the call in (the hand-over waits behind the close in the window's queue): the call is
// ended, not left open, and it no longer counts as coming for the entry nor marks it
// connected, so the entry's windows may close and its next calls are taken.
TEST_F(EntryWindowCall, ACallHandedToAWindowThatEndsBeforeTakingItInIsEnded) {
    ASSERT_TRUE(AfxSocketInit());
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    ASSERT_TRUE(WaitUntil([&] { return thread->GetConnection() != nullptr; }));
    const DWORD windowThread = ::GetWindowThreadProcessId(ann, nullptr);
    Message_Gate gate(windowThread);
    ASSERT_TRUE(gate.Installed());
    ASSERT_TRUE(gate.Hold(ann));

    kv_test::Socket_Pair call;
    Cnt_Call_Receiver receiver(nullptr);
    ASSERT_TRUE(::PostMessageA(ann, WM_CLOSE, 0, 0));
    ASSERT_TRUE(receiver.acceptCall("Ann"));
    {
        // What answer mode does for an accepted call.
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry(*table.findByName("Ann"));
        entry.setConnected(true);
        table.Update(&entry);
    }
    Utl_HandOff handOff;
    handOff.Set(static_cast<std::uintptr_t>(call.mine), Utl_HandOff::ListenSocket);
    receiver.takeCall("Ann", handOff);
    EXPECT_EQ(1, Cnt_Take_Over::Unclaimed(windowThread)) << "posted to the window, behind its close";
    call.mine = INVALID_SOCKET;  // the window's now
    gate.Open();

    ASSERT_TRUE(WaitUntil([] { return !ThreadRuns("Ann"); }));
    EXPECT_TRUE(call.PeerSeesClose(10000)) << "the call was ended";
    EXPECT_EQ(0, Cnt_Take_Over::Unclaimed(windowThread));
    EXPECT_EQ(0, Cnt_Call_Receiver::CallsComing("Ann")) << "the call is no longer coming";
    Aps_Kestravon_Entry_Container table;
    EXPECT_FALSE(table.findByName("Ann")->isConnected());
}

}  // namespace

namespace {

// A collector that counts the refresh commands it is sent.
std::atomic<int> g_collectorRefreshes{0};
LRESULT CALLBACK CountingCollector(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 574) ++g_collectorRefreshes;
    return ::DefWindowProcA(window, message, wParam, lParam);
}
CWnd* MakeCountingCollector(CWnd* view, UINT id, const CString&) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingCollector;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvTestCountingCollector";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowA(wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, view->GetSafeHwnd(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), wc.hInstance, nullptr);
    if (!window) return nullptr;
    // Gone with the view, as the real collector.
    struct Self_Deleting : CWnd {
        void PostNcDestroy() override { delete this; }
    };
    auto* collector = new Self_Deleting;
    collector->SubclassWindow(window);
    return collector;
}

// The visible window of the thread with the title (the notice the entry's window shows).
HWND ShownWindowOfThread(DWORD threadId, const char* title) {
    struct Search {
        const char* title;
        HWND found;
    } search{title, nullptr};
    ::EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (!::IsWindowVisible(window) || TitleOf(window) != s->title) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST_F(EntryWindow, TryingAFailedDeliveryAgainFromTheNoticeRefreshesTheCollectorAndMarksANewDelivery) {
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (int state : {1, 2, 8}) {
            Aps_Send_Entry entry("C:\\files\\f" + CString(std::to_string(state).c_str()) + ".txt");
            entry.setState(state);
            queue.Insert(&entry);
        }
    }
    g_collectorRefreshes = 0;
    const KestravonView::Collector_Maker before = KestravonView::SetCollectorMaker(&MakeCountingCollector);
    HWND ann = Open("Ann");
    KestravonView::SetCollectorMaker(before);
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    ASSERT_FALSE(thread->IsNewDelivery());
    ::ShowWindowAsync(ann, SW_RESTORE);

    // The connection was lost: the notice is posted; the user tries again.
    ASSERT_TRUE(::PostMessageA(ann, KestravonMainFrame::kSentMessageMessage,
                               reinterpret_cast<WPARAM>(new Aps_Kestravon_Sent_Message(12)), 0));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = ShownWindowOfThread(thread->m_nThreadID, "File(s) Could Not Be Delivered");
        return dialog != nullptr;
    }));
    char reason[256] = {};
    ::GetDlgItemTextA(dialog, IDC_SENT_REASON, reason, sizeof reason);
    EXPECT_STREQ("The connection to the other PC was lost.", reason);
    ::SendMessageA(::GetDlgItem(dialog, IDC_SENT_CHOICE), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return thread->IsNewDelivery(); }));
    EXPECT_TRUE(WaitUntil([] { return g_collectorRefreshes.load() >= 1; }));
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        EXPECT_EQ(2, queue.GetCount()) << "the finished record left the queue";
    }

    // A later notice answered otherwise clears the mark.
    ASSERT_TRUE(::PostMessageA(ann, KestravonMainFrame::kSentMessageMessage,
                               reinterpret_cast<WPARAM>(new Aps_Kestravon_Sent_Message(3)), 0));
    ASSERT_TRUE(WaitUntil([&] {
        dialog = ShownWindowOfThread(thread->m_nThreadID, "File(s) Could Not Be Delivered");
        return dialog != nullptr;
    }));
    ::SendMessageA(::GetDlgItem(dialog, IDC_SENT_RETAIN), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !thread->IsNewDelivery(); }));
    EXPECT_TRUE(WaitUntil([] { return g_collectorRefreshes.load() >= 2; }));
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

// A delivery that ends without delivering every file brings the result notice to the entry's
// window: cut short, the failure notice with its reason, whose Discard takes the waiting files
// out of the queue; gone to its end, the list of the files not delivered. A delivery of every
// file brings none.
TEST_F(EntryWindow, ADeliveryThatLeavesFilesUndeliveredBringsTheResultNotice) {
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        Aps_Send_Entry entry("C:\\files\\failed.txt");
        entry.setState(Aps_Send_Entry::Waiting);
        queue.Insert(&entry);
    }
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    ASSERT_NE(nullptr, thread->GetDelivery());
    ::ShowWindowAsync(ann, SW_RESTORE);

    Aps_Send_Outcome delivered;
    delivered.scheduled.Add(1, 10ull);
    delivered.delivered.Add(1, 10ull);
    delivered.finalStatus = 3;
    thread->GetDelivery()->DeliveryEnded(delivered);

    // The other user cancelled: one file arrived, the other waits again.
    Aps_Send_Outcome cancelled;
    cancelled.scheduled.Add(2, 30ull);
    cancelled.delivered.Add(1, 10ull);
    cancelled.unsent.Add(1, 20ull);
    cancelled.finalStatus = 6;
    thread->GetDelivery()->DeliveryEnded(cancelled);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = ShownWindowOfThread(thread->m_nThreadID, "File(s) Could Not Be Delivered");
        return dialog != nullptr;
    }));
    EXPECT_EQ(nullptr, ShownWindowOfThread(thread->m_nThreadID, "File(s) Successfully Delivered"))
        << "the delivery of every file brought no notice";
    char reason[256] = {};
    ::GetDlgItemTextA(dialog, IDC_SENT_REASON, reason, sizeof reason);
    EXPECT_STREQ("The other user clicked Cancel before the delivery was completed.", reason);
    ::SendMessageA(::GetDlgItem(dialog, IDC_SENT_DISCARD), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([] {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        return queue.GetCount() == 0;
    })) << "discarded: the waiting file left the queue";

    // Files that failed in a delivery that went to its end: the list of them.
    Aps_Send_Outcome failed;
    failed.scheduled.Add(2, 30ull);
    failed.delivered.Add(1, 10ull);
    failed.failed.Add(1, 20ull);
    failed.finalStatus = 3;
    EXPECT_EQ(Aps_Kestravon_Sent_Message::Undelivered, Entry_Delivery::ResultCodeOf(failed));
    thread->GetDelivery()->DeliveryEnded(failed);
    ASSERT_TRUE(WaitUntil([&] {
        dialog = ShownWindowOfThread(thread->m_nThreadID, "File(s) Not Delivered");
        return dialog != nullptr;
    }));
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

// A pickup notice on a PC without Simple MAPI fails in its Run: the user is told once, the
// notice leaves the queue and the task store (so it does not fail again at the next start),
// and the entry's task thread goes on with the requests that come after it.
TEST_F(EntryWindow, APickupNoticeWithoutMailIsToldOnceAndTheEntrysTaskGoesOn) {
    {
        Aps_Instant_Delivery_Container table;
        table.SetQualifier("Ann");
        Aps_Instant_Delivery_Settings settings("Ann");
        settings.fields().otherPersonAddress = "bob@example.test";
        Aps_StoreAsFirst(table, settings);
    }
    struct Sender_Reset {
        ~Sender_Reset() { Req_File_Pickup_Notify::SetMailSender(nullptr); }
    } senderReset;
    std::atomic<int> mails{0};
    std::atomic<bool> mailService{false};
    Req_File_Pickup_Notify::SetMailSender([&](const CString&, const CString&, const CString&) {
        ++mails;
        if (!mailService) EXC_THROW(new Exc_Bad_System_Call(0, 0));  // no mail service on this PC
    });
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    Deploy_Task& task = thread->GetDeployTask();
    kv_test::TakeRecordedBoxes();

    ASSERT_TRUE(task.Submit(Req_File_Pickup_Notify("Ann")));
    ASSERT_TRUE(WaitUntil([&] { return task.GetQueuedCount() == 0; }));
    EXPECT_EQ(1, mails.load());
    const std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find("Kestravon is unable to send e-mail to Ann.")) << boxes[0].text;
    EXPECT_FALSE(task.HasPersistentRequest());

    // The task thread is still there: a notice posted once mail works is sent and leaves.
    mailService = true;
    ASSERT_TRUE(task.Submit(Req_File_Pickup_Notify("Ann")));
    EXPECT_TRUE(WaitUntil([&] { return mails.load() == 2 && task.GetQueuedCount() == 0; }));
    EXPECT_TRUE(kv_test::TakeRecordedBoxes().empty()) << "told once";
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

// "Notify me if unable to deliver by <deadline>": the other PC is not there, the files wait;
// before the deadline nothing is said, once it has passed the window gives the notice of a
// missed deadline naming it. With nothing left to deliver by then, the request goes quietly.
TEST_F(EntryWindow, ADeliveryNotDoneByItsDeadlineBringsTheMissedDeadlineNotice) {
    {
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry = *table.findByName("Ann");
        entry.getDeliverySettings().fields().notifyOnFailure = 1;
        entry.getDeliverySettings().fields().failurePopUp = 1;
        table.Update(&entry);
    }
    const COleDateTime deadline(2030, 1, 2, 10, 0, 0);
    std::atomic<double> now{COleDateTime(2030, 1, 2, 11, 0, 0).m_dt};
    std::atomic<int> asked{0};
    struct Clock_Reset {
        ~Clock_Reset() { Req_Delivery_Deadline::SetClock(nullptr); }
    } clockReset;
    Req_Delivery_Deadline::SetClock([&] {
        ++asked;
        return COleDateTime(now.load());
    });
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    auto* thread = dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName("Ann"));
    ASSERT_NE(nullptr, thread);
    ::ShowWindowAsync(ann, SW_RESTORE);
    Deploy_Task& task = thread->GetDeployTask();

    // Past the deadline with the queue empty: the request leaves, nothing is shown.
    ASSERT_TRUE(task.Submit(Req_Delivery_Deadline(deadline)));
    EXPECT_TRUE(WaitUntil([&] { return task.GetQueuedCount() == 0; }));

    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        Aps_Send_Entry entry("C:\\files\\late.txt");
        entry.setState(Aps_Send_Entry::Waiting);
        queue.Insert(&entry);
    }
    now = COleDateTime(2030, 1, 2, 9, 59, 0).m_dt;
    asked = 0;
    ASSERT_TRUE(task.Submit(Req_Delivery_Deadline(deadline)));
    ASSERT_TRUE(WaitUntil([&] { return asked.load() > 0; }));
    task.Signal();
    ASSERT_TRUE(WaitUntil([&] { return asked.load() > 1; }));
    EXPECT_EQ(1, task.GetQueuedCount()) << "before the deadline it waits";
    EXPECT_EQ(nullptr, ShownWindowOfThread(thread->m_nThreadID, "File(s) Could Not Be Delivered"))
        << "the empty queue's deadline brought no notice, nor this one before its time";

    now = COleDateTime(2030, 1, 2, 10, 1, 0).m_dt;
    task.Signal();
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = ShownWindowOfThread(thread->m_nThreadID, "File(s) Could Not Be Delivered");
        return dialog != nullptr;
    }));
    char reason[256] = {};
    ::GetDlgItemTextA(dialog, IDC_SENT_REASON, reason, sizeof reason);
    const std::string text = reason;
    EXPECT_EQ(0u, text.find("The file(s) were not sent by the specified deadline of ")) << text;
    EXPECT_NE(std::string::npos, text.find("2030")) << text;
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_SENT_VIEW_FILES))) << "the files not delivered can be seen";
    EXPECT_EQ(0, task.GetQueuedCount()) << "the deadline is told once";
    ::SendMessageA(::GetDlgItem(dialog, IDC_SENT_RETAIN), BM_CLICK, 0, 0);
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

TEST(DeliveryDeadline, WithoutASetClockTheDeadlineIsComparedWithTheSystemsTime) {
    const COleDateTime before = COleDateTime::GetCurrentTime();
    const COleDateTime now = Req_Delivery_Deadline::Now();
    const COleDateTime after = COleDateTime::GetCurrentTime();
    EXPECT_LE(before.m_dt, now.m_dt);
    EXPECT_GE(after.m_dt, now.m_dt);
}

// The notice's code by how a delivery that left files undelivered ended.
TEST(EntryDeliveryResult, TheNoticeSaysWhyADeliveryWasCutShort) {
    struct Case {
        int finalStatus;
        int unsent;
        int code;
    } cases[] = {
        {5, 1, 7}, {6, 1, 8}, {7, 1, 12}, {13, 1, 9}, {9, 2, 5}, {3, 0, -1}, {8, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalStatus);
        Aps_Send_Outcome outcome;
        outcome.scheduled.Add(2, 2ull);
        outcome.unsent.Add(c.unsent, 1ull);
        outcome.failed.Add(2 - c.unsent, 1ull);
        outcome.finalStatus = c.finalStatus;
        EXPECT_EQ(c.code, Entry_Delivery::ResultCodeOf(outcome));
    }
    Aps_Send_Outcome all;
    all.scheduled.Add(2, 2ull);
    all.delivered.Add(2, 2ull);
    EXPECT_EQ(0, Entry_Delivery::ResultCodeOf(all));
}

namespace {

// The item of the frame's menu after the frame updated the popup (at that position) as it
// does before showing it: its text and whether it is checked.
struct Menu_Item {
    std::string text;
    bool checked = false;
};

Menu_Item UpdatedMenuItem(HWND frame, int popup, UINT id) {
    Menu_Item item;
    HMENU menu = ::GetSubMenu(::GetMenu(frame), popup);
    DWORD_PTR result = 0;
    if (!menu || !::SendMessageTimeoutA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(popup, FALSE),
                                        SMTO_NORMAL, kv_test::kPatienceMs, &result))
        return item;
    char text[128] = "";
    ::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    item.text = text;
    item.checked = (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    return item;
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

}  // namespace

TEST_F(EntryWindow, TheFileSelectorIsDockedUnderTheToolbarsAndTheViewMenuShowsAndHidesIt) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    HWND selector = ChildWithId(ann, KestravonMainFrame::kFileSelectorId);
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, ::GetDlgCtrlID(::GetParent(selector)));
    EXPECT_NE(0, ::GetWindowLongPtrA(selector, GWL_STYLE) & WS_VISIBLE);
    const int viewMenu = 1;
    EXPECT_TRUE(UpdatedMenuItem(ann, viewMenu, KestravonMainFrame::kCmdFileSelector).checked);
    ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdFileSelector));
    EXPECT_EQ(0, ::GetWindowLongPtrA(selector, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(UpdatedMenuItem(ann, viewMenu, KestravonMainFrame::kCmdFileSelector).checked);
    ASSERT_TRUE(Command(ann, KestravonMainFrame::kCmdFileSelector));
    EXPECT_NE(0, ::GetWindowLongPtrA(selector, GWL_STYLE) & WS_VISIBLE);
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

TEST_F(EntryWindow, PropertiesOpenTheEntrysSheetAndTheFileMenuNamesTheEntry) {
    HWND ann = Open("Ann");
    ASSERT_NE(nullptr, ann);
    // Set on the window's thread while the test waits for its command to be carried out.
    CString shown;
    int mode = 0;
    Osc_Hook_Scope<Cmd_Entry_Sheet_Runner> sheet(Cmd_EntrySheetRunnerHook(),
                                                 [&](Aps_Kestravon_Entry& entry, CString&) -> INT_PTR {
                                                     shown = entry.getName();
                                                     mode = entry.getDialogMode();
                                                     return IDCANCEL;
                                                 });
    ASSERT_TRUE(Command(ann, KestravonView::kCmdProperties));
    EXPECT_EQ("Ann", std::string(shown));
    EXPECT_EQ(Aps_Kestravon_Entry::Properties, mode);
    const int fileMenu = 0;
    EXPECT_EQ("P&roperties for Ann", UpdatedMenuItem(ann, fileMenu, KestravonView::kCmdProperties).text);
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
}

TEST_F(EntryWindow, MoreWindowsListsTheEntryWindowsWithThisOnePreselectedAndOpensTheOneChosen) {
    HWND ann = Open("Ann");
    HWND bob = Open("Bob");
    ASSERT_TRUE(ann && bob);
    std::atomic<int> opens{0};
    CString opened;  // written on Bob's thread before opens is counted
    Osc_Hook_Scope<Kv_Window_Opener> opener(Kv_WindowOpenerHook(), [&](Kv_Program_Window window, const CString& name) {
        if (window == Kv_Program_Window::Entry) opened = name;
        ++opens;
        return true;
    });
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(::PostMessageA(bob, WM_COMMAND, 32826, 0));
        // The dialog is there once its list is filled.
        HWND dialog = nullptr, list = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            dialog = ::FindWindowA("#32770", "More Windows");
            list = dialog ? ::GetDlgItem(dialog, IDC_MORE_WINDOWS_LIST) : nullptr;
            return list && ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
        }));
        EXPECT_EQ((std::vector<std::string>{"Ann", "Bob"}), ListItems(list));
        EXPECT_EQ(1, ::SendMessageA(list, LB_GETCURSEL, 0, 0)) << "the window's own entry is preselected";
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        ::PostMessageA(dialog, WM_COMMAND, answer, 0);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return opens.load() == 1; })) << "only OK opens a window";
    EXPECT_EQ("Ann", std::string(opened));
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ::PostMessageA(bob, WM_CLOSE, 0, 0);
}
