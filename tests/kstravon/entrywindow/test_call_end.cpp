// The end of a call and the entry's window: a window answer mode opened for the call goes with
// it (its thread ends and leaves the registry) unless something in it waits for the user; a
// window the user opened, or opened while the call ran, stays. The program's opener starts a
// call's window as the display settings say and marks it; the entries live in the product
// tests' tables.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "chat/request_chat.h"
#include "classes/win32/base/thd_mngr.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "entrywindow/entry_call_end.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/thd_kestravon.h"
#include "programwindows/kv_window_opener.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_table.h"
#include "startup/aps_kestravon_thread_starter.h"
#include "support/message_pump.h"
#include "task_test_requests.h"

namespace {

using kv_test::WaitUntil;

TEST(CallEndRule, OnlyAWindowOpenedForTheCallWithNothingWaitingCloses) {
    struct Case {
        const char* name;
        Entry_Call_End_State state;
        bool closes;
    };
    // Fields: opened for the call, a call under way, their chat text, a note waiting, a
    // question open, a delivery queued.
    const Case cases[] = {
        {"opened for the call, nothing waits", {true, false, false, false, false, false}, true},
        {"opened by the user", {false, false, false, false, false, false}, false},
        {"opened by the user, something waits", {false, false, true, true, true, true}, false},
        {"a new call came meanwhile", {true, true, false, false, false, false}, false},
        {"their chat text", {true, false, true, false, false, false}, false},
        {"a note waits", {true, false, false, true, false, false}, false},
        {"a question is open", {true, false, false, false, true, false}, false},
        {"a delivery is queued", {true, false, false, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.closes, Entry_ClosesAtCallEnd(c.state));
    }
}

bool EntryThreadRuns(const char* entry) { return Thd_Manager::Instance().FindByName(entry) != nullptr; }

HWND EntryFrame(const char* entry) { return ::FindWindowA(Aps_EntryWindowClass(entry), nullptr); }

Thd_Kestravon* EntryThreadOf(const char* entry) {
    return dynamic_cast<Thd_Kestravon*>(Thd_Manager::Instance().FindByName(entry));
}

void StoreShowOnCallers(bool show) {
    Aps_Display_Settings display;
    display.setShowOnAuthorizedCaller(show);
    Aps_Display_Settings_Container table;
    Aps_StoreAsFirst(table, display);
}

class CallEnd : public kv_test::EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        Aps_Kestravon_Entry entry("Ann", "", 2);
        Aps_Kestravon_Entry_Container table;
        table.Insert(&entry);
        // The program's own opener: the starter answer mode and the user's starts go through.
        m_opener = Kv_WindowOpenerHook().Get();
        Aps_Kestravon_Thread_Starter::InstallWindowOpener();
    }
    void TearDown() override {
        if (HWND frame = EntryFrame("Ann")) ::PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([] { return !EntryThreadRuns("Ann"); }));
        EXPECT_TRUE(WaitUntil([] { return KestravonMainFrame::LiveCount() == 0; }));
        Kv_WindowOpenerHook().Set(m_opener);
        EntryScratchTest::TearDown();
    }
    // Opens Ann's window as answer mode does for a call, or as the user does.
    static HWND Open(Kv_Program_Window how) {
        if (!Kv_OpenProgramWindow(how, "Ann")) return nullptr;
        HWND frame = nullptr;
        WaitUntil([&] { return (frame = EntryFrame("Ann")) != nullptr; });
        return frame;
    }
    // Tells the window that its call ended: true when the window and its thread went, false
    // when the window is still there a good while after.
    static bool ClosesWhenTheCallEnds(HWND frame) {
        ::PostMessageA(frame, KestravonMainFrame::kCallEndedMessage, 0, 0);
        if (!WaitUntil([&] { return !::IsWindow(frame); }, kStaysMs)) return false;
        return WaitUntil([] { return !EntryThreadRuns("Ann"); });
    }
    // A window that closes does at once; one that stays is looked at for this long.
    static constexpr DWORD kStaysMs = 1000;

    Kv_Window_Opener m_opener;
};

TEST_F(CallEnd, AWindowOpenedForACallGoesWithItAndItsThreadEnds) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    Thd_Kestravon* thread = EntryThreadOf("Ann");
    ASSERT_NE(nullptr, thread);
    EXPECT_TRUE(thread->IsOpenedForCall());
    EXPECT_TRUE(ClosesWhenTheCallEnds(frame));
    EXPECT_FALSE(EntryThreadRuns("Ann")) << "the thread left the registry";
}

TEST_F(CallEnd, AWindowTheUserOpenedStays) {
    HWND frame = Open(Kv_Program_Window::Entry);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(EntryThreadOf("Ann")->IsOpenedForCall());
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
    EXPECT_TRUE(::IsWindow(frame));
}

TEST_F(CallEnd, AWindowTheUserOpensWhileTheCallRunsIsTheUsersAndStays) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(frame, Open(Kv_Program_Window::Entry)) << "the running window is brought forward";
    EXPECT_FALSE(EntryThreadOf("Ann")->IsOpenedForCall());
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
}

TEST_F(CallEnd, AWindowAlreadyOpenStaysTheUsersWhenACallComes) {
    HWND frame = Open(Kv_Program_Window::Entry);
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(frame, Open(Kv_Program_Window::EntryForCall));
    EXPECT_FALSE(EntryThreadOf("Ann")->IsOpenedForCall());
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
}

TEST_F(CallEnd, ACallsWindowOpensAsTheDisplaySettingsSayForAuthorizedCallers) {
    for (bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        StoreShowOnCallers(show);
        HWND frame = Open(Kv_Program_Window::EntryForCall);
        ASSERT_NE(nullptr, frame);
        EXPECT_NE(show, ::IsIconic(frame) != FALSE);
        EXPECT_TRUE(ClosesWhenTheCallEnds(frame));
    }
}

TEST_F(CallEnd, TheOtherSidesChatTextKeepsTheWindow) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    Gui_Chat_Bar& bar = EntryThreadOf("Ann")->GetMainFrame()->GetChatBar();
    bar.ShowChatRequest(Request_Chat(Request_Chat::Line, "are you there?"));
    ASSERT_TRUE(WaitUntil([&] { return bar.holdsTheirText(); }));
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
}

// A question open on the window when its call ends keeps it while the question is open; once
// the question goes nothing waits, and the window goes with no further news of the call. A
// window the user opened stays after its question as before.
TEST_F(CallEnd, AQuestionOpenOnTheWindowKeepsItUntilTheQuestionGoes) {
    for (Kv_Program_Window how : {Kv_Program_Window::EntryForCall, Kv_Program_Window::Entry}) {
        const bool forCall = how == Kv_Program_Window::EntryForCall;
        SCOPED_TRACE(forCall ? "opened for the call" : "opened by the user");
        HWND frame = Open(how);
        ASSERT_NE(nullptr, frame);
        // A message box of the window's (string 57345 "Ready"), modal on it.
        ::PostMessageA(frame, KestravonMainFrame::kShowMessageMessage, 57345, 0);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(frame); }));
        EXPECT_FALSE(ClosesWhenTheCallEnds(frame)) << "the box's loop handles the news";
        // The box goes (Enter on it).
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            box = ::GetLastActivePopup(frame);
            return box && box != frame;
        }));
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        if (forCall) {
            EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(frame); })) << "the window went with the question";
            EXPECT_TRUE(WaitUntil([] { return !EntryThreadRuns("Ann"); }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }));
            EXPECT_FALSE(WaitUntil([&] { return !::IsWindow(frame); }, kStaysMs));
            ::PostMessageA(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(WaitUntil([] { return !EntryThreadRuns("Ann"); }));
        }
    }
}

// A question that came and went during the call does not close the window: only the end of
// the call, with nothing waiting then, does.
TEST_F(CallEnd, AQuestionAnsweredDuringTheCallLeavesTheWindow) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, KestravonMainFrame::kShowMessageMessage, 57345, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(frame); }));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        box = ::GetLastActivePopup(frame);
        return box && box != frame;
    }));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }));
    EXPECT_FALSE(WaitUntil([&] { return !::IsWindow(frame); }, kStaysMs)) << "no call ended";
    EXPECT_TRUE(ClosesWhenTheCallEnds(frame));
}

TEST_F(CallEnd, ADeliveryQueuedKeepsTheWindow) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    // Needs the connection, does not dial: it waits in the entry's queue.
    auto probe = std::make_shared<kv_test::Task_Probe>();
    ASSERT_TRUE(EntryThreadOf("Ann")->GetDeployTask().Submit(kv_test::Test_Task(true, false, false, probe)));
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
    EXPECT_EQ(0, probe->runs.load());
}

// A delivery that still finishes when the call ends keeps the window only until it has left
// the queue: the window is looked at again then, with no further call.
TEST_F(CallEnd, ADeliveryFinishingAtTheCallsEndKeepsTheWindowOnlyUntilItLeavesTheQueue) {
    HWND frame = Open(Kv_Program_Window::EntryForCall);
    ASSERT_NE(nullptr, frame);
    Osc_Event finish(FALSE, TRUE);
    auto probe = std::make_shared<kv_test::Task_Probe>();
    probe->holdRun = &finish;
    probe->removeItselfWhenRun = true;
    // The run is let go however the test ends.
    struct Release {
        Osc_Event& event;
        ~Release() { event.SetEvent(); }
    } release{finish};
    ASSERT_TRUE(EntryThreadOf("Ann")->GetDeployTask().Submit(kv_test::Test_Task(false, false, false, probe)));
    ASSERT_TRUE(WaitUntil([&] { return probe->running.load(); }));
    EXPECT_FALSE(ClosesWhenTheCallEnds(frame)) << "the delivery is still under way";
    finish.SetEvent();
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(frame); })) << "the window went once the queue was empty";
    EXPECT_TRUE(WaitUntil([] { return !EntryThreadRuns("Ann"); }));
    EXPECT_EQ(1, probe->runs.load());
}

// Received notes as the display settings for callers' notes say: shown, the note waits in its
// dialog and keeps the window; not shown, it stays stored and nothing waits in the window.
TEST_F(CallEnd, AReceivedNoteKeepsTheWindowWhileItsDialogIsOpenAsTheDisplaySettingsSay) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "notes shown" : "notes not shown");
        // No call is up here to say which side placed it: both sides' choices are the same.
        Aps_Display_Settings display;
        display.setShowOnCoverNotesFromCallers(shown);
        display.setShowOnCoverNotesWhenICall(shown);
        Aps_Display_Settings_Container table;
        Aps_StoreAsFirst(table, display);
        std::atomic<bool> open{false}, close{false};
        Entry_Delivery::SetNoteShower([&](const CString&, const CString&, HWND) {
            open = true;
            kv_test::PumpUntil([&] { return close.load(); });
            open = false;
            return IDOK;
        });
        HWND frame = Open(Kv_Program_Window::EntryForCall);
        ASSERT_NE(nullptr, frame);
        EntryThreadOf("Ann")->GetDelivery()->PostShowNote("C:\\in\\Note From Ann.rtf");
        if (shown) {
            ASSERT_TRUE(WaitUntil([&] { return open.load(); }));
            EXPECT_FALSE(ClosesWhenTheCallEnds(frame));
            close = true;
            ASSERT_TRUE(WaitUntil([&] { return !open.load(); }));
            EXPECT_TRUE(::IsWindow(frame)) << "the user has seen the window: it stays until the next call's end";
        }
        EXPECT_TRUE(ClosesWhenTheCallEnds(frame));
        EXPECT_FALSE(open.load());
        Entry_Delivery::SetNoteShower(nullptr);
    }
}

}  // namespace
