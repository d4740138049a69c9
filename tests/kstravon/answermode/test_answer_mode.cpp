// Answer mode's thread with listening devices of the tests' own: what each answer setting
// starts, and that every way a listener starts (a start, the retry timer, a directory retry)
// takes the listening reference, the semaphore and the tray's waiting count together, and
// stopping gives back exactly those.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "answermode/doorman_main_frame.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_dm.h"
#include "connection/registration_fail_dlg.h"
#include "settings/aps_table.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/shell/gui_tray_icon.h"
#include "entries/aps_kestravon_entry_container.h"
#include "firststeps/gui_how_to_begin_dialog.h"
#include "test_doorman.h"

namespace {

using kv_test::WaitUntil;

using kv_test::Fake_Listener;
using kv_test::Test_Doorman;

bool SemaphoreExists() { return kv_test::ListeningSemaphoreExists(); }

class AnswerMode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SemaphoreExists()) << "another program listens";
        ASSERT_TRUE(m_doorman.Start());
        ASSERT_NE(nullptr, m_doorman.GetFrameWindow());
        ASSERT_EQ(1, m_doorman.GetReferenceCount());
    }
    void TearDown() override {
        // The start's reference is the last: answer mode closes and its thread ends.
        m_doorman.Release();
        EXPECT_EQ(Thd_Base::Thd_Wait_Ended, m_doorman.WaitForDeath(kv_test::kPatienceMs));
        EXPECT_FALSE(SemaphoreExists());
    }
    // Waits until answer mode's thread has handled everything posted so far (posted messages
    // are handled in order).
    [[nodiscard]] ::testing::AssertionResult Settle() {
        if (kv_test::SettleThread(m_doorman.m_nThreadID)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "answer mode's thread did not handle what was posted to it";
    }
    // Answer mode as it is while it does not listen, or what differs, after when.
    [[nodiscard]] ::testing::AssertionResult NotListening(const char* when) {
        std::string differs;
        if (m_doorman.IsListening()) differs += " it listens;";
        if (m_doorman.HoldsListeningSemaphore()) differs += " it holds the listening semaphore;";
        if (SemaphoreExists()) differs += " the listening semaphore exists;";
        if (m_doorman.GetReferenceCount() != 1)
            differs += " " + std::to_string(m_doorman.GetReferenceCount()) + " references, not the start's alone;";
        if (m_doorman.GetTrayStatus().getWaitingCount() != 0) differs += " the tray counts it as waiting;";
        if (differs.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << when << ":" << differs;
    }
    // Answer mode as it is while the listeners listen (one reference for all of them).
    [[nodiscard]] ::testing::AssertionResult Listening(int listeners, const char* when) {
        std::string differs;
        if (m_doorman.GetListenerCount() != listeners)
            differs += " " + std::to_string(m_doorman.GetListenerCount()) + " listeners;";
        if (!m_doorman.HoldsListeningSemaphore()) differs += " it does not hold the listening semaphore;";
        if (!SemaphoreExists()) differs += " no listening semaphore;";
        if (m_doorman.GetReferenceCount() != 2)
            differs += " " + std::to_string(m_doorman.GetReferenceCount()) + " references, not one for all listeners;";
        if (m_doorman.GetTrayStatus().getWaitingCount() != 1) differs += " the tray does not count it as waiting;";
        if (differs.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << when << ":" << differs;
    }

    Test_Doorman m_doorman;
};

TEST_F(AnswerMode, EveryAnswerSettingStartsItsListenersAndStopsBalanced) {
    const struct {
        const char* name;
        int via, networkMode, lines;
        int sockets, modems;
    } cases[] = {
        {"modem only, two modems", Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::PermanentNetwork, 2, 0, 2},
        {"network only, permanent", Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 1, 1, 0},
        {"network only, full-time dial-up", Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::DialUpFullTime, 0,
         1, 0},
        {"both, one modem", Aps_Connect_Settings::ModemAndNetwork, Aps_Connect_Settings::PermanentNetwork, 1, 1, 1},
        {"network only, dial-up as needed", Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::DialUpAsNeeded, 0,
         0, 0},
        {"modem only, no modem", Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::PermanentNetwork, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int socketsBefore = m_doorman.SocketsMade();
        const int modemsBefore = m_doorman.ModemsMade();
        m_doorman.SetAnswer(c.via, c.networkMode, c.lines);
        m_doorman.StartListening(false);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(c.sockets, m_doorman.SocketsMade() - socketsBefore);
        EXPECT_EQ(c.modems, m_doorman.ModemsMade() - modemsBefore);
        if (c.sockets + c.modems == 0) {
            EXPECT_TRUE(NotListening("nothing to listen on"));
            continue;
        }
        EXPECT_TRUE(Listening(c.sockets + c.modems, "listening"));
        // A second start while listening changes nothing.
        m_doorman.StartListening(false);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(Listening(c.sockets + c.modems, "started twice"));
        m_doorman.StopListening();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(NotListening("stopped"));
        // So does a second stop.
        m_doorman.StopListening();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(NotListening("stopped twice"));
    }
}

TEST_F(AnswerMode, ASocketListenerStartedByTheRetryTimerIsCountedLikeAnyOther) {
    // Waiting for a dial-up connection before registering on the directory.
    m_doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::DialUpAsNeeded, 0);
    m_doorman.StartListening(true);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NotListening("no dial-up connection yet"));
    const int reads = m_doorman.Reads();
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_TIMER, DoormanMainFrame::kRetryTimer, 0);
    ASSERT_TRUE(Settle());
    EXPECT_LT(reads, m_doorman.Reads()) << "the timer looked at the settings";
    EXPECT_TRUE(NotListening("the timer fired without a dial-up connection"));

    m_doorman.SetDialUp(true);
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_TIMER, DoormanMainFrame::kRetryTimer, 0);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Listening(1, "the timer registered once the dial-up connection was up"));
    m_doorman.StopListening();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NotListening("stopped: answer mode still holds the start's reference"));
}

// The end of a call answered on a socket restarts the listener that handed it on only when
// that listener no longer listens: one that listens still keeps its queue of callers.
TEST_F(AnswerMode, TheEndOfACallRestartsItsSocketListenerOnlyWhenItStoppedListening) {
    const struct {
        const char* name;
        int status;
        DWORD endedTick;
        int hangUps;
    } cases[] = {
        {"still listening", CntBase::kListening, 77, 0},
        {"stopped", CntBase::kDisconnected, 77, 1},
        {"stopped, another call's end", CntBase::kDisconnected, 78, 0},
    };
    m_doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 0);
    m_doorman.StartListening(false);
    ASSERT_TRUE(Settle());
    Fake_Listener* listener = m_doorman.LastSocketListener();
    ASSERT_NE(nullptr, listener);
    m_doorman.SetHandOffTick(77);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->m_status = c.status;
        const int hangUps = listener->m_hangUps;
        const int listens = listener->m_listens;
        m_doorman.RestartSocketListener(c.endedTick);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(c.hangUps, listener->m_hangUps - hangUps);
        EXPECT_EQ(c.hangUps, listener->m_listens - listens) << "listens again after each hang-up";
    }
    m_doorman.StopListening();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NotListening("stopped"));
}

TEST_F(AnswerMode, ADirectoryRetryStartsASocketListenerWithItsReference) {
    m_doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::DialUpAsNeeded, 0);
    const int reads = m_doorman.Reads();
    m_doorman.RetryDirectory();
    // The retry waits a moment for the directory, without holding up the thread.
    ASSERT_TRUE(WaitUntil([&] { return m_doorman.Reads() > reads; }));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Listening(1, "registered again"));
    m_doorman.StopListening();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NotListening("stopped"));
}

TEST_F(AnswerMode, AModemOnlySettingNeverRegistersOnTheDirectory) {
    m_doorman.SetAnswer(Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::DialUpAsNeeded, 1);
    m_doorman.SetDialUp(true);
    m_doorman.StartListening(true);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Listening(1, "the modem listens"));
    const int reads = m_doorman.Reads();
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_TIMER, DoormanMainFrame::kRetryTimer, 0);
    m_doorman.RetryDirectory();
    ASSERT_TRUE(WaitUntil([&] { return m_doorman.Reads() >= reads + 2; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(0, m_doorman.SocketsMade());
    EXPECT_TRUE(Listening(1, "still the modem alone"));
    m_doorman.StopListening();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NotListening("stopped"));
}

// An idle dial-up connection (only the directory listener uses the network) is offered for
// hanging up when answer mode does not keep a directory registration of its own; on OK the
// listening stops, the connection goes and the listening starts again.
TEST_F(AnswerMode, AnIdleDialUpConnectionIsHungUpOnlyWhenTheUserAgrees) {
    const struct {
        const char* name;
        int via, networkMode;
        bool dialUp;
        int socketConnections;
        bool answer;
        int questions, drops;
    } cases[] = {
        {"modem only: asked, agreed", Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::PermanentNetwork, true, 1,
         true, 1, 1},
        {"modem only: asked, refused", Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::PermanentNetwork, true, 1,
         false, 1, 0},
        {"dial-up as needed: asked, agreed", Aps_Connect_Settings::ModemAndNetwork,
         Aps_Connect_Settings::DialUpAsNeeded, true, 1, true, 1, 1},
        {"registered for good: not asked", Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::DialUpFullTime,
         true, 1, true, 0, 0},
        {"a call uses the network too: not asked", Aps_Connect_Settings::ModemOnly,
         Aps_Connect_Settings::PermanentNetwork, true, 2, true, 0, 0},
        {"no dial-up connection: not asked", Aps_Connect_Settings::ModemOnly, Aps_Connect_Settings::PermanentNetwork,
         false, 1, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doorman.SetAnswer(c.via, c.networkMode, 1);
        m_doorman.SetDialUp(c.dialUp);
        m_doorman.SetSocketConnections(c.socketConnections);
        m_doorman.SetDropAnswer(c.answer);
        m_doorman.StartListening(true);
        ASSERT_TRUE(Settle());
        const int listeners = m_doorman.GetListenerCount();
        ASSERT_GT(listeners, 0);
        const int questions = m_doorman.DropQuestions();
        const int drops = m_doorman.DialUpDrops();
        const int modems = m_doorman.ModemsMade();
        m_doorman.CheckIdleDialUp();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(c.questions, m_doorman.DropQuestions() - questions);
        EXPECT_EQ(c.drops, m_doorman.DialUpDrops() - drops);
        // Agreed: the listeners were stopped and made again, with one reference as before.
        EXPECT_EQ(c.drops, m_doorman.ModemsMade() - modems);
        EXPECT_TRUE(Listening(listeners, "after the question"));
        m_doorman.StopListening();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(NotListening("stopped"));
    }
}

TEST_F(AnswerMode, TheTrayIconHoldsOneReferenceHoweverOftenItIsShown) {
    m_doorman.ShowInTray(false);
    m_doorman.ShowInTray(false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_doorman.IsInTray());
    EXPECT_EQ(2, m_doorman.GetReferenceCount());
    m_doorman.SetTrayVisible(false);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(m_doorman.IsInTray());
    EXPECT_EQ(1, m_doorman.GetReferenceCount());
    m_doorman.SetTrayVisible(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(1, m_doorman.GetReferenceCount());
}

// The taskbar choice turned off while a window is open hides the idle icon; once the program
// runs with no window open (here the start's reference keeps it), the icon is back.
BOOL WINAPI AcceptingShell(DWORD, PNOTIFYICONDATAA) { return TRUE; }

TEST_F(AnswerMode, TheIdleIconStaysWhileTheProgramRunsWithNoWindowOpen) {
    // A shell that takes the icon (the test prefix has no notification area).
    const Gui_Tray_Icon::NotifyFunction previous = Gui_Tray_Icon::SetNotifyFunction(&AcceptingShell);
    struct Restore {
        Gui_Tray_Icon::NotifyFunction function;
        ~Restore() { Gui_Tray_Icon::SetNotifyFunction(function); }
    } restore{previous};
    Utl_Tray_Status& tray = m_doorman.GetTrayStatus();
    m_doorman.ShowInTray(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Utl_Tray_Status::kIdleTip, tray.getShownTipId());
    m_doorman.AddWindowReference();  // the phonebook opens
    EXPECT_EQ(1, m_doorman.GetWindowCount());
    EXPECT_EQ(3, m_doorman.GetReferenceCount());
    m_doorman.SetTrayVisible(false);  // Options, OK, the taskbar choice off
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(m_doorman.IsInTray());
    EXPECT_FALSE(tray.isShown()) << "the open window shows the program";
    EXPECT_EQ(2, m_doorman.GetReferenceCount());
    m_doorman.ReleaseWindowReference();  // the phonebook closes; the program goes on running
    ASSERT_TRUE(Settle());
    EXPECT_EQ(0, m_doorman.GetWindowCount());
    EXPECT_EQ(1, m_doorman.GetReferenceCount());
    EXPECT_TRUE(tray.isShown()) << "the program runs with no window: its icon is there";
    EXPECT_EQ(Utl_Tray_Status::kIdleTip, tray.getShownTipId());
    // Hidden again with no window open: the icon stays.
    m_doorman.SetTrayVisible(false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(tray.isShown());
}

// ---- A listening failure the user is asked about ------------------------------------------------

// A directory-registering device that fails its registration as soon as it listens.
class Unregistered_Device : public CntBase {
public:
    bool Dial() override { return false; }
    bool Listen() override {
        SetStatus(kListening, kReasonNormal);
        SetStatus(kDisconnected, kReasonDirectoryFailed);
        return true;
    }
    bool HangUp() override {
        SetStatus(kDisconnected, kReasonNormal);
        return true;
    }
    void GetAddress(CString& address) override { address = "unregistered"; }
    void GetDeviceName(CString& name) override { name = "Directory"; }
};

// Answer mode's own manager over that device, which counts how often it was deleted while its
// own report of the failure ran.
struct Report_Watch {
    std::atomic<int> inReport{0};
    std::atomic<int> deletedInReport{0};
    std::atomic<int> managers{0};
};

class Watched_DM : public Cnt_DM {
public:
    Watched_DM(Cnt_Answer_Mode& answerMode, Cnv_Call_Receiver& receiver, Report_Watch& watch)
        : Cnt_DM(new Unregistered_Device, answerMode, receiver), m_watch(&watch) {
        ++watch.managers;
    }
    ~Watched_DM() override {
        if (m_watch->inReport.load()) ++m_watch->deletedInReport;
    }
    void OnDisconnected(int reason) override {
        // Through a copy: the manager may be gone when its report returns.
        Report_Watch* watch = m_watch;
        ++watch->inReport;
        Cnt_DM::OnDisconnected(reason);
        --watch->inReport;
    }

private:
    Report_Watch* m_watch;
};

// The answer settings as a new user has them: answering on the permanent network, registered
// on an address server.
void StoreAnswerSettingsWithServer(const char* server) {
    Aps_Connect_Settings settings;
    settings.setCallingSide(false);
    settings.setAnswerVia(Aps_Connect_Settings::NetworkOnly);
    settings.setAnswerNetworkMode(Aps_Connect_Settings::PermanentNetwork);
    settings.getSocketSettings().m_directoryServer = server;
    Aps_StoreAnswerConnection(settings);
}

std::string StoredAddressServer() {
    Aps_Connect_Settings settings;
    Aps_LoadAnswerConnection(settings);
    return std::string(settings.getSocketSettings().m_directoryServer);
}

// The registration fails on the real manager: the user's answer stops listening, which deletes
// the manager that failed. It must not be deleted while its own report runs (the program
// crashed there), and listening goes on as the user answered.
TEST_F(AnswerMode, ARegistrationFailureIsAskedAfterTheManagersReportAndEachAnswerHolds) {
    struct Case {
        const char* what;
        INT_PTR answer;
        const char* serverAfter;
        bool listensAgain;
    };
    const Case cases[] = {
        {"skip the address server", Registration_Fail_Dlg::kSkipAddressServer, "", true},
        {"retry now", IDOK, "ils.unreachable.example", true},
        {"cancel", IDCANCEL, "ils.unreachable.example", false},
    };
    Cnt_Call_Receiver receiver(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreAnswerSettingsWithServer("ils.unreachable.example");
        Report_Watch watch;
        std::atomic<int> questions{0};
        // The first manager fails; the one made after the answer stands for a registration
        // that succeeds (a fake one listens).
        m_doorman.SetSocketListenerMaker([&](Cnt_Answer_Mode& answerMode) -> Cnt* {
            if (watch.managers.load() == 0) return new Watched_DM(answerMode, receiver, watch);
            return new Fake_Listener(true);
        });
        const Cnt_DM::Modal_Runner previous = Cnt_DM::SetModalRunner([&](Gui_Dialog& dialog) -> INT_PTR {
            EXPECT_NE(nullptr, dynamic_cast<Registration_Fail_Dlg*>(&dialog));
            ++questions;
            return c.answer;
        });
        const int socketsBefore = m_doorman.SocketsMade();
        m_doorman.StartListening(false);
        ASSERT_TRUE(WaitUntil([&] { return questions.load() == 1; })) << "the user is asked";
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Settle()) << "answer mode's thread goes on after the answer";
        Cnt_DM::SetModalRunner(previous);
        m_doorman.SetSocketListenerMaker(nullptr);
        EXPECT_EQ(0, watch.deletedInReport.load()) << "the failed manager was deleted inside its own report";
        EXPECT_EQ(1, questions.load());
        EXPECT_EQ(c.serverAfter, StoredAddressServer());
        if (c.listensAgain) {
            EXPECT_EQ(2, m_doorman.SocketsMade() - socketsBefore);
            EXPECT_TRUE(Listening(1, "after the answer"));
        } else {
            EXPECT_EQ(1, m_doorman.SocketsMade() - socketsBefore);
            EXPECT_TRUE(NotListening("cancelled"));
        }
        m_doorman.StopListening();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(NotListening("stopped"));
    }
}

// A failure reported after the user stopped listening is not asked about.
TEST_F(AnswerMode, AFailureReportedAfterTheStopIsNotAskedAbout) {
    std::atomic<int> questions{0};
    const Cnt_DM::Modal_Runner previous = Cnt_DM::SetModalRunner([&](Gui_Dialog&) -> INT_PTR {
        ++questions;
        return IDOK;
    });
    m_doorman.ReportListenFailure(CntBase::kReasonDeviceError);
    ASSERT_TRUE(Settle());
    Cnt_DM::SetModalRunner(previous);
    EXPECT_EQ(0, questions.load());
    EXPECT_TRUE(NotListening("not asked"));
}

// ---- The tray menu and the exit question ------------------------------------------------------------

struct Menu_Seen {
    std::string firstSteps;  // the text of the first-steps box beside the menu, if one stood there
    UINT defaultItem = 0;
    bool waitChecked = false;
    bool hasExit = false;
    std::atomic<int> times{0};
};
Menu_Seen g_menu;
UINT g_menuChoice = 0;

BOOL CALLBACK FindFirstSteps(HWND window, LPARAM found) {
    char caption[64] = "";
    ::GetWindowTextA(window, caption, sizeof caption);
    if (std::string(caption) == "Getting Started" && ::IsWindowVisible(window)) {
        char text[1024] = "";
        ::GetDlgItemTextA(window, IDC_FIRST_STEPS_TEXT, text, sizeof text);
        *reinterpret_cast<std::string*>(found) = text;
        return FALSE;
    }
    return TRUE;
}

UINT RecordMenu(HMENU menu, POINT, HWND) {
    g_menu.firstSteps.clear();
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindFirstSteps, reinterpret_cast<LPARAM>(&g_menu.firstSteps));
    g_menu.defaultItem = ::GetMenuDefaultItem(menu, FALSE, 0);
    g_menu.waitChecked = (::GetMenuState(menu, DoormanMainFrame::kCmdWaitForCalls, MF_BYCOMMAND) & MF_CHECKED) != 0;
    g_menu.hasExit = ::GetMenuState(menu, DoormanMainFrame::kCmdExit, MF_BYCOMMAND) != static_cast<UINT>(-1);
    ++g_menu.times;
    return g_menuChoice;
}

std::vector<std::string> g_questions;
int g_answer = IDNO;

int WINAPI RecordQuestion(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_questions.push_back(text);
    return g_answer;
}

class AnswerModeMenu : public AnswerMode {
protected:
    void SetUp() override {
        AnswerMode::SetUp();
        m_tracker = DoormanMainFrame::SetMenuTracker(RecordMenu);
        m_box = Gui_Message_Box::setSystemCall(RecordQuestion);
        g_questions.clear();
        g_menuChoice = 0;
        g_menu.times = 0;
    }
    void TearDown() override {
        DoormanMainFrame::SetMenuTracker(m_tracker);
        Gui_Message_Box::setSystemCall(m_box);
        AnswerMode::TearDown();
    }
    DoormanMainFrame::Menu_Tracker m_tracker = nullptr;
    Gui_Message_Box::System_Call m_box = nullptr;
};

TEST_F(AnswerModeMenu, ShowsThePhonebookAsDefaultAndTicksWaitingForCalls) {
    m_doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 0);
    m_doorman.StartListening(true);
    m_doorman.ShowInTray(true);
    ASSERT_TRUE(WaitUntil([] { return g_menu.times.load() == 1; }));
    EXPECT_EQ(DoormanMainFrame::kCmdPhonebook, g_menu.defaultItem);
    // The phonebook is empty: the first steps stand beside the menu while it is open.
    EXPECT_EQ(std::string(Gui_How_To_Begin_Dialog::TextOf(Gui_How_To_Begin_Dialog::kTrayTemplate)), g_menu.firstSteps);
    EXPECT_TRUE(g_menu.waitChecked);
    EXPECT_TRUE(g_menu.hasExit);
    // "Wait for Calls" chosen: listening stops, and the tick goes with it.
    g_menuChoice = DoormanMainFrame::kCmdWaitForCalls;
    ::PostMessageA(m_doorman.GetFrameWindow(), Thd_Doorman::kTrayMenuMessage, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return g_menu.times.load() == 2; }));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(m_doorman.IsListening());
    g_menuChoice = 0;
    ::PostMessageA(m_doorman.GetFrameWindow(), Thd_Doorman::kTrayMenuMessage, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return g_menu.times.load() == 3; }));
    EXPECT_FALSE(g_menu.waitChecked);
    // With an entry in the phonebook, no first steps. (The record alone: the table's plain
    // store, so no shell folder changes.)
    Aps_Kestravon_Entry ann("Ann", "", 0);
    Aps_Kestravon_Entry_Container table;
    table.Frm_Container<Aps_Kestravon_Entry>::Insert(&ann);
    ::PostMessageA(m_doorman.GetFrameWindow(), Thd_Doorman::kTrayMenuMessage, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return g_menu.times.load() == 4; }));
    EXPECT_EQ("", g_menu.firstSteps);
    table.Frm_Container<Aps_Kestravon_Entry>::Remove(&ann);
    m_doorman.SetTrayVisible(false);
    ASSERT_TRUE(Settle());
}

TEST_F(AnswerModeMenu, ExitAsksWhetherToStopWaitingAndNoKeepsEverything) {
    m_doorman.SetAnswer(Aps_Connect_Settings::NetworkOnly, Aps_Connect_Settings::PermanentNetwork, 0);
    m_doorman.StartListening(true);
    m_doorman.ShowInTray(false);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(3, m_doorman.GetReferenceCount());
    g_answer = IDNO;
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_COMMAND, DoormanMainFrame::kCmdExit, 0);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(1u, g_questions.size());
    EXPECT_EQ(0u, g_questions[0].find("Exiting Kestravon+ removes Kestravon+ from the Taskbar and stops waiting for calls."))
        << g_questions[0];
    EXPECT_TRUE(m_doorman.IsListening());
    EXPECT_TRUE(m_doorman.IsInTray());
    EXPECT_EQ(3, m_doorman.GetReferenceCount());

    g_answer = IDYES;
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_COMMAND, DoormanMainFrame::kCmdExit, 0);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(m_doorman.IsListening());
    EXPECT_FALSE(m_doorman.IsInTray());
    EXPECT_TRUE(NotListening("exited from the tray"));

    // Not listening: the question without the waiting.
    m_doorman.ShowInTray(false);
    g_answer = IDNO;
    ::PostMessageA(m_doorman.GetFrameWindow(), WM_COMMAND, DoormanMainFrame::kCmdExit, 0);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(3u, g_questions.size());
    EXPECT_NE(std::string::npos, g_questions[2].find("Are you sure you want to exit Kestravon+?")) << g_questions[2];
    m_doorman.SetTrayVisible(false);
    ASSERT_TRUE(Settle());
}

TEST(TrayMenuPoint, LiesBesideTheTaskbar) {
    const struct {
        const char* name;
        RECT taskbar;
        POINT expected;
    } cases[] = {
        {"along the bottom", {0, 570, 800, 600}, {800 - 32, 585}},
        {"down the right side", {740, 0, 800, 600}, {770, 600 - 32}},
        {"square", {0, 0, 40, 40}, {20, 40 - 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = DoormanMainFrame::TrayMenuPoint(c.taskbar, 16, 16);
        EXPECT_EQ(c.expected.x, at.x);
        EXPECT_EQ(c.expected.y, at.y);
    }
}

TEST(AnswerModeStart, ReleasingTheStartReferenceEndsAnswerMode) {
    Test_Doorman doorman;
    ASSERT_TRUE(doorman.Start());
    HWND frame = doorman.GetFrameWindow();
    ASSERT_TRUE(::IsWindow(frame));
    char className[64] = "";
    ::GetClassNameA(frame, className, sizeof className);
    EXPECT_STREQ("Kestravon_Doorman", className);
    EXPECT_FALSE(::IsWindowVisible(frame));
    doorman.Release();
    EXPECT_EQ(Thd_Base::Thd_Wait_Ended, doorman.WaitForDeath(kv_test::kPatienceMs));
    EXPECT_FALSE(::IsWindow(frame));
    // Steps asked of an answer mode that has gone do nothing.
    doorman.StartListening(false);
    doorman.RetryDirectory();
    EXPECT_FALSE(doorman.IsListening());
}

}  // namespace
