// An entry's window on its own thread: its class and title, answer mode's reference it holds,
// and its frame deleted exactly once whether the user closes the window or the thread is told
// to end while the window is up. Entries live in the product tests' tables (a scratch folder
// stands in for the shell's folders).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/win32/base/thd_mngr.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/thd_kestravon.h"
#include "test_doorman.h"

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
        return ::FindWindowA((std::string("Kestravon_") + entry).c_str(), nullptr);
    }
};

TEST_F(EntryWindow, EachEntryHasAWindowOfItsOwnClass) {
    HWND ann = Open("Ann");
    HWND bob = Open("Bob");
    ASSERT_NE(nullptr, ann);
    ASSERT_NE(nullptr, bob);
    EXPECT_EQ("Kestravon_Ann", ClassOf(ann));
    EXPECT_EQ("Kestravon_Bob", ClassOf(bob));
    EXPECT_EQ(0u, TitleOf(ann).find("Kestravon+ to Ann")) << TitleOf(ann);
    EXPECT_TRUE(::IsIconic(ann)) << "started not to be shown: minimised";
    EXPECT_EQ(2, KestravonMainFrame::LiveCount());
    ::PostMessageA(ann, WM_CLOSE, 0, 0);
    ::PostMessageA(bob, WM_CLOSE, 0, 0);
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

TEST_F(EntryWindow, AnEntryThatIsNotInThePhonebookIsRefused) {
    Thd_Kestravon thread("Nobody");
    bool refused = false;
    try {
        thread.Start(true);
    } catch (CException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

}  // namespace
