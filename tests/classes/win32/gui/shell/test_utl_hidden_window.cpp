// The hidden notification window: its one-shot timer posts the message or sets the event,
// once per arming, and can be armed and stopped from other threads.
#include <gtest/gtest.h>

#include <thread>

#include "classes/base/osc_sync.h"
#include "classes/win32/base/utl_hidden_window.h"
#include "notification_window.h"
#include "support/message_pump.h"
#include <afx_window_handles.h>

using kv_test::NotificationWindow;
using kv_test::PumpFor;
using kv_test::PumpUntil;

namespace {

constexpr UINT kNotice = WM_USER + 1;

class HiddenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(target.GetSafeHwnd());
        ASSERT_TRUE(window.create());
        // 7 and 8 differ so that swapped wParam and lParam would show up in the tests.
        window.setNotification(target, kNotice, 7, 8);
    }

    // Declared before window, so it is destroyed after it and outlives the sender of its messages.
    NotificationWindow target{kNotice};
    Utl_Hidden_Window window;
};

}  // namespace

TEST_F(HiddenWindow, IsAnInvisibleTopLevelWindowWithoutAMainWindow) {
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(nullptr, KvGetParent(window));
    EXPECT_EQ(0u, window.GetStyle() & WS_CHILD);
}

TEST_F(HiddenWindow, IsAChildOfTheGivenParent) {
    Utl_Hidden_Window child;
    ASSERT_TRUE(child.create(&target));
    EXPECT_EQ(target.GetSafeHwnd(), KvGetParent(child));
    EXPECT_NE(0u, child.GetStyle() & WS_CHILD);
    EXPECT_EQ(0, child.GetDlgCtrlID());
    CRect rect;
    child.GetWindowRect(&rect);
    EXPECT_TRUE(rect.IsRectEmpty());
}

TEST_F(HiddenWindow, TimerPostsTheMessageOncePerArming) {
    ASSERT_TRUE(window.startTimer(30));
    ASSERT_TRUE(PumpUntil([&] { return target.Count() == 1; }));
    EXPECT_EQ(7u, target.LastWParam());
    EXPECT_EQ(8, target.LastLParam());
    // Several times the 30 ms wait: a timer left running would post again within it.
    PumpFor(200);
    EXPECT_EQ(1, target.Count()) << "one shot";

    ASSERT_TRUE(window.startTimer(30));
    EXPECT_TRUE(PumpUntil([&] { return target.Count() == 2; })) << "armed again";
}

TEST_F(HiddenWindow, ArmingAgainRestartsTheWait) {
    // The first wait is long beside the pause before the second arming, so that a loaded
    // machine does not let it run out first.
    ASSERT_TRUE(window.startTimer(1000));
    PumpFor(300);
    const DWORD rearmed = ::GetTickCount();
    ASSERT_TRUE(window.startTimer(1000));
    ASSERT_TRUE(PumpUntil([&] { return target.Count() == 1; }));
    // Fired by the first arming, the message would come about 700 ms after rearmed (1000 - 300);
    // the second gives about 1000. The 20 ms below that leave room for the coarse tick count, and
    // unsigned subtraction stays right when it wraps.
    EXPECT_GE(target.Arrivals()[0] - rearmed, 980u) << "the first arming no longer counts";
    PumpFor(200);
    EXPECT_EQ(1, target.Count());
}

TEST_F(HiddenWindow, SetsTheEventInsteadOfPosting) {
    Osc_Event event(FALSE, TRUE);
    window.setEvent(&event);
    ASSERT_TRUE(window.startTimer(20));
    // Polls with a zero timeout so that this thread keeps pumping; a blocking wait would hold up
    // the timer that is to set the event.
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(event.m_hObject, 0) == WAIT_OBJECT_0; }));
    PumpFor(100);
    EXPECT_EQ(0, target.Count());

    window.setEvent(nullptr);
    window.fireNow();
    EXPECT_TRUE(PumpUntil([&] { return target.Count() == 1; })) << "fired at once, posting again";
}

TEST_F(HiddenWindow, OtherThreadsArmAndStopItThroughItsOwnThread) {
    bool armed = false;
    // join blocks the window's own thread, so startTimer has to return without waiting for that
    // thread to handle a message.
    std::thread([&] { armed = window.startTimer(30); }).join();
    ASSERT_TRUE(armed);
    ASSERT_TRUE(PumpUntil([&] { return target.Count() == 1; }));

    ASSERT_TRUE(window.startTimer(300));
    std::thread([&] { window.stopTimer(); }).join();
    // Outlasts the 300 ms wait, so a timer that was not stopped would raise the count to 2.
    PumpFor(500);
    EXPECT_EQ(1, target.Count()) << "stopped before it fired";
}

TEST(HiddenWindowWithoutWindow, CannotBeArmed) {
    Utl_Hidden_Window window;
    // create was never called: arming reports failure, and stopping must simply return.
    EXPECT_FALSE(window.startTimer(10));
    window.stopTimer();
}
