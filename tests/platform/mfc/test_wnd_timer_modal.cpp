// Timers of a window, and a window's own modal loop.
#include <gtest/gtest.h>
#include <vector>
#include "window_test_util.h"

namespace {

// Runs real timers and modal loops on hidden windows of the test's own thread. The timer window
// records each tick and stops its timer itself. The modal window ends its loop either from a
// posted message or from its idle handler, and the number passed to EndModalLoop must come back
// from RunModalLoop.
const UINT WM_TEST_END_MODAL = WM_APP + 40;

class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> fired;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        fired.push_back(nIDEvent);
        // The third tick kills the timer, which is why the test's own KillTimer finds nothing
        // left.
        if (fired.size() == 3) KillTimer(nIDEvent);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class ModalWnd : public CWnd {
public:
    int kickIdleCalls = 0;
    // Zero leaves the loop running, so it cannot be used as a result.
    int endFromIdleWith = 0;  // when set, the first idle time ends the loop with it

protected:
    afx_msg LRESULT OnEndModal(WPARAM wParam, LPARAM) {
        EndModalLoop(static_cast<int>(wParam));
        return 0;
    }
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM) {
        ++kickIdleCalls;
        if (endFromIdleWith) EndModalLoop(endFromIdleWith);
        return FALSE;  // no more idle time wanted
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalWnd, CWnd)
    ON_MESSAGE(WM_TEST_END_MODAL, OnEndModal)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

}  // namespace

TEST(WindowTimers, ATimerFiresUntilKilled) {
    TimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    EXPECT_EQ(7u, wnd.SetTimer(7, 10));
    EXPECT_TRUE(kv_test::PumpUntil([&] { return wnd.fired.size() >= 3; }));
    EXPECT_EQ((std::vector<UINT_PTR>{7, 7, 7}), wnd.fired);
    EXPECT_FALSE(wnd.KillTimer(7));  // the handler killed it already
}

TEST(WindowModalLoop, RunsUntilEndModalLoopAndReturnsItsResult) {
    ModalWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // Posted before the loop starts, so it waits in the queue for it.
    wnd.PostMessage(WM_TEST_END_MODAL, 7);
    EXPECT_EQ(7, wnd.RunModalLoop(MLF_NOKICKIDLE));
    EXPECT_FALSE(wnd.ContinueModal());
    EXPECT_EQ(0, wnd.kickIdleCalls);
}

TEST(WindowModalLoop, AnEmptyQueueGivesTheWindowIdleTime) {
    ModalWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    // Empties the queue, so that the loop goes idle at once.
    kv_test::PumpPending();
    wnd.endFromIdleWith = 9;
    EXPECT_EQ(9, wnd.RunModalLoop());
    EXPECT_EQ(1, wnd.kickIdleCalls);
}

TEST(WindowModalLoop, WmQuitEndsTheLoopAndStaysQueued) {
    ModalWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    ::PostQuitMessage(4);
    EXPECT_EQ(-1, wnd.RunModalLoop());
    MSG msg;
    // Taking WM_QUIT out also keeps it from ending the message loops of later tests.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(4u, msg.wParam);
}
