// A user-interface thread at work: idle updates of command user interfaces and delayed
// layouts, commands through the main window's map, PreTranslateMessage along the window
// chain, exceptions from window procedures, and the end when the main window closes.
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>
#include "window_test_util.h"

namespace {

const UINT ID_ENABLED = 501;    // its update handler enables it
const UINT ID_DISABLED = 502;   // its update handler disables it
const UINT ID_UNHANDLED = 503;  // a push button nobody handles
const UINT ID_CHECK = 504;      // an automatic check box its handler checks
const UINT ID_INNER = 505;      // a child window inside the main window
const UINT WM_TEST_LAYOUT_LATER = WM_APP + 30;
const UINT WM_TEST_THROW = WM_APP + 31;
const UINT WM_TEST_SHOW_LATER = WM_APP + 32;

// Everything the threads below tell the test, guarded by one lock.
struct Journal {
    std::mutex lock;
    std::vector<std::string> entries;
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(entry);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};
Journal g_journal;

class MainWindow : public CWnd {
public:
    std::atomic<int> idleUpdates{0};
    std::atomic<int> layouts{0};
    BOOL consumeF5 = FALSE;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message != WM_KEYDOWN) return FALSE;
        g_journal.Add("main sees key " + std::to_string(pMsg->wParam));
        return consumeF5 && pMsg->wParam == VK_F5;
    }

protected:
    BOOL m_bLayoutPending = FALSE;

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
        // A layout asked for earlier is done once, at idle time.
        if (m_bLayoutPending) {
            m_bLayoutPending = FALSE;
            ++layouts;
        }
        // So is a show asked for earlier (the frame may be hidden until then).
        if (m_bShowPending) {
            m_bShowPending = FALSE;
            ShowWindow(SW_SHOWNOACTIVATE);
        }
        UpdateDialogControls(this, static_cast<BOOL>(wParam));
        ++idleUpdates;
        return 0;
    }
    afx_msg LRESULT OnLayoutLater(WPARAM, LPARAM) {
        m_bLayoutPending = TRUE;
        return 0;
    }
    afx_msg LRESULT OnShowLater(WPARAM, LPARAM) {
        m_bShowPending = TRUE;
        return 0;
    }
    BOOL m_bShowPending = FALSE;
    afx_msg LRESULT OnThrow(WPARAM, LPARAM) { throw new CException(); }
    afx_msg void OnEnabled() { g_journal.Add("command enabled"); }
    afx_msg void OnUpdateEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainWindow, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_TEST_LAYOUT_LATER, OnLayoutLater)
    ON_MESSAGE(WM_TEST_SHOW_LATER, OnShowLater)
    ON_MESSAGE(WM_TEST_THROW, OnThrow)
    ON_COMMAND(ID_ENABLED, OnEnabled)
    ON_UPDATE_COMMAND_UI(ID_ENABLED, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CHECK, OnUpdateCheck)
END_MESSAGE_MAP()

class InnerWindow : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_journal.Add("inner sees key " + std::to_string(pMsg->wParam));
        return FALSE;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { g_journal.Add("inner handles key " + std::to_string(nChar)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(InnerWindow, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// Runs a visible main window with a few controls, an inner window and a separate popup, and
// three pop-up frames owned by the main window: a visible and a hidden one in the thread's
// list of idle frames (as floating mini-frames are) and a visible one that is not listed.
class UIThread : public CWinThread {
public:
    MainWindow mainWnd;
    InnerWindow inner;
    InnerWindow popup;
    MainWindow floatingFrame;
    MainWindow hiddenFrame;
    MainWindow unlistedFrame;
    CWnd buttons[4];
    std::atomic<HWND> hMainWnd{nullptr};
    std::atomic<UINT> exceptionMessage{0};

    BOOL InitInstance() override {
        if (!mainWnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0))
            return FALSE;
        const UINT ids[4] = {ID_ENABLED, ID_DISABLED, ID_UNHANDLED, ID_CHECK};
        for (int i = 0; i < 4; ++i) {
            DWORD style = WS_CHILD | WS_VISIBLE | (ids[i] == ID_CHECK ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
            if (!buttons[i].Create("BUTTON", "b", style, CRect(0, i * 20, 60, i * 20 + 18), &mainWnd, ids[i]))
                return FALSE;
        }
        if (!inner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(70, 0, 120, 50), &mainWnd, ID_INNER)) return FALSE;
        if (!popup.CreateEx(0, nullptr, "popup", WS_POPUP, kv_test::SmallRect(), nullptr, 0)) return FALSE;
        MainWindow* frames[3] = {&floatingFrame, &hiddenFrame, &unlistedFrame};
        for (MainWindow* pFrame : frames) {
            if (!pFrame->CreateEx(WS_EX_TOOLWINDOW, nullptr, "frame", WS_POPUP | WS_CAPTION, kv_test::SmallRect(),
                                  &mainWnd, 0))
                return FALSE;
        }
        floatingFrame.ShowWindow(SW_SHOWNOACTIVATE);
        unlistedFrame.ShowWindow(SW_SHOWNOACTIVATE);
        KvAddIdleFrame(&floatingFrame);
        KvAddIdleFrame(&hiddenFrame);
        KvAddIdleFrame(&floatingFrame);  // listed once all the same
        mainWnd.ShowWindow(SW_SHOWNOACTIVATE);
        m_pMainWnd = &mainWnd;
        hMainWnd = mainWnd.m_hWnd;
        return TRUE;
    }
    int ExitInstance() override {
        popup.DestroyWindow();
        return CWinThread::ExitInstance();
    }
    LRESULT ProcessWndProcException(CException*, const MSG* pMsg) override {
        exceptionMessage = pMsg->message;
        return 55;
    }
};

class UIThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> guard(g_journal.lock);
            g_journal.entries.clear();
        }
        thread.m_bAutoDelete = FALSE;
        ASSERT_TRUE(thread.CreateThread());
        ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.hMainWnd.load() != nullptr; }));
    }
    void TearDown() override {
        // Never leave the thread running with objects that are about to go.
        if (::WaitForSingleObject(thread.m_hThread, 0) != WAIT_OBJECT_0) {
            thread.PostThreadMessage(WM_QUIT, 0, 0);
            if (!kv_test::WaitForThread(thread.m_hThread)) ::TerminateThread(thread.m_hThread, 1);
        }
    }
    HWND Item(UINT nID) { return ::GetDlgItem(thread.hMainWnd, static_cast<int>(nID)); }
    // Whether the thread ended after its main window was asked to close.
    bool CloseMainWindowAndJoin() {
        ::PostMessageA(thread.hMainWnd, WM_CLOSE, 0, 0);
        return kv_test::WaitForThread(thread.m_hThread);
    }

    UIThread thread;
};

}  // namespace

TEST_F(UIThreadTest, IdleTimeUpdatesTheControlsOfTheMainWindow) {
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.mainWnd.idleUpdates.load() > 0; }));
    EXPECT_TRUE(::IsWindowEnabled(Item(ID_ENABLED)));
    EXPECT_FALSE(::IsWindowEnabled(Item(ID_DISABLED)));
    EXPECT_FALSE(::IsWindowEnabled(Item(ID_UNHANDLED)));  // a push button without handler
    EXPECT_TRUE(::IsWindowEnabled(Item(ID_CHECK)));       // check boxes work without one
    DWORD_PTR checked = 0;
    ::SendMessageTimeoutA(Item(ID_CHECK), BM_GETCHECK, 0, 0, SMTO_NORMAL, kv_test::kPatienceMs, &checked);
    EXPECT_EQ(static_cast<DWORD_PTR>(BST_CHECKED), checked);
    ASSERT_TRUE(CloseMainWindowAndJoin());
    EXPECT_EQ(0u, kv_test::ExitCodeOf(thread.m_hThread));  // the main window's end quits the thread
}

TEST_F(UIThreadTest, ADelayedLayoutIsDoneOnceAtIdleTime) {
    ::PostMessageA(thread.hMainWnd, WM_TEST_LAYOUT_LATER, 0, 0);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.mainWnd.layouts.load() == 1; }));
    // More idle time does not lay out again.
    int updates = thread.mainWnd.idleUpdates.load();
    ::PostMessageA(thread.hMainWnd, WM_NULL, 0, 0);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.mainWnd.idleUpdates.load() > updates; }));
    EXPECT_EQ(1, thread.mainWnd.layouts.load());
    ASSERT_TRUE(CloseMainWindowAndJoin());
}

TEST_F(UIThreadTest, ListedFramesGetTheirDelayedLayoutAndShowAtIdleTime) {
    ::PostMessageA(thread.unlistedFrame.m_hWnd, WM_TEST_LAYOUT_LATER, 0, 0);
    ::PostMessageA(thread.floatingFrame.m_hWnd, WM_TEST_LAYOUT_LATER, 0, 0);
    ::PostMessageA(thread.hiddenFrame.m_hWnd, WM_TEST_SHOW_LATER, 0, 0);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.floatingFrame.layouts.load() == 1; }));
    ASSERT_TRUE(kv_test::WaitUntil([&] { return ::IsWindowVisible(thread.hiddenFrame.m_hWnd) != FALSE; }));
    // An owned pop-up is no descendant of the main window: unlisted, it is never visited.
    int updates = thread.mainWnd.idleUpdates.load();
    ::PostMessageA(thread.hMainWnd, WM_NULL, 0, 0);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.mainWnd.idleUpdates.load() > updates; }));
    EXPECT_EQ(0, thread.unlistedFrame.idleUpdates.load());
    EXPECT_EQ(0, thread.unlistedFrame.layouts.load());
    EXPECT_EQ(1, thread.floatingFrame.layouts.load());
    // A frame whose window is gone has left the list by itself.
    // Sent, not posted: the idle pass counted below must start after the window is gone.
    DWORD_PTR closed = 0;
    ASSERT_NE(0, ::SendMessageTimeoutA(thread.floatingFrame.m_hWnd, WM_CLOSE, 0, 0, SMTO_NORMAL,
                                       kv_test::kPatienceMs, &closed));
    updates = thread.hiddenFrame.idleUpdates.load();
    ::PostMessageA(thread.hMainWnd, WM_NULL, 0, 0);
    ASSERT_TRUE(kv_test::WaitUntil([&] { return thread.hiddenFrame.idleUpdates.load() > updates; }));
    EXPECT_EQ(nullptr, thread.floatingFrame.m_hWnd);
    ASSERT_TRUE(CloseMainWindowAndJoin());
}

TEST_F(UIThreadTest, CommandsPostedToTheMainWindowRunItsHandlers) {
    ::PostMessageA(thread.hMainWnd, WM_COMMAND, ID_ENABLED, 0);
    ::PostMessageA(thread.hMainWnd, WM_COMMAND, ID_DISABLED, 0);  // handled by nobody
    ASSERT_TRUE(CloseMainWindowAndJoin());
    EXPECT_EQ(std::vector<std::string>{"command enabled"}, g_journal.Take());
}

TEST_F(UIThreadTest, PreTranslateMessageWalksFromTheWindowUpToTheMainWindow) {
    thread.mainWnd.consumeF5 = TRUE;
    HWND hInner = Item(ID_INNER);
    ::PostMessageA(hInner, WM_KEYDOWN, VK_F5, 0);  // taken by the main window on its way
    ::PostMessageA(hInner, WM_KEYDOWN, VK_F6, 0);  // nobody takes it: it is dispatched
    // A window outside the main window's family still offers the main window its keys.
    ::PostMessageA(thread.popup.m_hWnd, WM_KEYDOWN, VK_F7, 0);
    ASSERT_TRUE(CloseMainWindowAndJoin());
    EXPECT_EQ((std::vector<std::string>{"inner sees key 116", "main sees key 116", "inner sees key 117",
                                        "main sees key 117", "inner handles key 117", "inner sees key 118",
                                        "main sees key 118", "inner handles key 118"}),
              g_journal.Take());
}

TEST_F(UIThreadTest, ExceptionsFromWindowProceduresGoToTheThread) {
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutA(thread.hMainWnd, WM_TEST_THROW, 0, 0, SMTO_NORMAL, kv_test::kPatienceMs, &result));
    EXPECT_EQ(55u, result);
    EXPECT_EQ(WM_TEST_THROW, thread.exceptionMessage.load());
    ASSERT_TRUE(CloseMainWindowAndJoin());
}

TEST(WinThreadIdle, IdleMessagesExcludeFrequentHarmlessOnes) {
    CWinThread thread;  // never started: only its test is used
    struct Case {
        UINT message;
        POINT pt;
        BOOL idle;
    };
    const Case cases[] = {
        {WM_PAINT, {0, 0}, FALSE},
        {0x0118, {0, 0}, FALSE},  // the caret's blink timer
        {WM_MOUSEMOVE, {5, 5}, TRUE},
        {WM_MOUSEMOVE, {5, 5}, FALSE},  // no real move
        {WM_MOUSEMOVE, {6, 5}, TRUE},
        {WM_TIMER, {0, 0}, TRUE},
        {WM_USER + 1, {0, 0}, TRUE},
        {WM_COMMAND, {0, 0}, TRUE},
    };
    for (const Case& c : cases) {
        MSG msg = {};
        msg.message = c.message;
        msg.pt = c.pt;
        EXPECT_EQ(c.idle, thread.IsIdleMessage(&msg)) << "message " << c.message;
    }
}
