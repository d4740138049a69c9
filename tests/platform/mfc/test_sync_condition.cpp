#include <gtest/gtest.h>
#include <afxmt.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/sync_probe.h"
#include "support/wait.h"

using kv_test::OtherThreadCanEnter;

// A wait that must succeed gets this long, so that a fault fails the test instead of
// hanging it.
static const DWORD kLongConditionWait = 10000;

TEST(ConditionVariable, AWaitWithoutWakeUpTimesOutHoldingTheSectionAgain) {
    CCriticalSection section;
    KvConditionVariable condition;
    // A wake-up given while nobody waits is not kept for the next waiter.
    condition.WakeAll();
    condition.WakeOne();
    section.Lock();
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(condition.Wait(section, 100));
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_GE(elapsed, 80u);
    EXPECT_LT(elapsed, 5000u);
    EXPECT_FALSE(OtherThreadCanEnter(section));
    section.Unlock();
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(ConditionVariable, TheWaiterLetsOthersIntoTheSectionUntilItIsWoken) {
    CCriticalSection section;
    KvConditionVariable condition;
    bool ready = false;  // guarded by the section
    std::thread waker([&] {
        // Enters while the waiter waits: the wait gave the section up.
        CSingleLock lock(&section, TRUE);
        ready = true;
        condition.WakeOne();
    });
    {
        CSingleLock lock(&section, TRUE);
        const DWORD start = ::GetTickCount();
        while (!ready && ::GetTickCount() - start < kLongConditionWait) condition.Wait(section, kLongConditionWait);
        EXPECT_TRUE(ready);
    }
    waker.join();
}

// Two threads pass a turn back and forth many times, each waking the other once: a wake-up
// lost between a test of the turn and the wait would leave one side asleep (the bounded
// waits then end the test with fewer turns).
TEST(ConditionVariable, TurnsPassBetweenTwoThreadsWithoutLostWakeUps) {
    const int kTurns = 2000;
    CCriticalSection section;
    KvConditionVariable condition;
    int turn = 0;  // guarded by the section: even for the first thread, odd for the second
    auto play = [&](int parity) {
        CSingleLock lock(&section, TRUE);
        while (turn < kTurns) {
            if (turn % 2 != parity) {
                if (!condition.Wait(section, kLongConditionWait)) return;
                continue;
            }
            ++turn;
            condition.WakeOne();
        }
    };
    std::thread second(play, 1);
    play(0);
    second.join();
    EXPECT_EQ(kTurns, turn);
}

TEST(ConditionVariable, WakeOneReleasesAWaiterAndWakeAllEveryOne) {
    const int kWaiters = 4;
    CCriticalSection section;
    KvConditionVariable condition;
    int waiting = 0;   // guarded by the section
    int permits = 0;   // guarded by the section: each woken waiter takes one
    bool open = false;  // guarded by the section: every waiter may go
    std::atomic<int> done{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            CSingleLock lock(&section, TRUE);
            ++waiting;
            const DWORD start = ::GetTickCount();
            while (!open && permits == 0 && ::GetTickCount() - start < kLongConditionWait) condition.Wait(section, kLongConditionWait);
            if (!open && permits > 0) --permits;
            ++done;
        });
    }
    // Looks at the guarded state under the section until the test holds.
    auto waitUntil = [&](auto test) {
        return kv_test::WaitUntil(
            [&] {
                CSingleLock lock(&section, TRUE);
                return test();
            },
            kLongConditionWait);
    };
    ASSERT_TRUE(waitUntil([&] { return waiting == kWaiters; }));
    {
        CSingleLock lock(&section, TRUE);
        permits = 1;
        condition.WakeOne();
    }
    ASSERT_TRUE(waitUntil([&] { return done.load() == 1; }));
    {
        CSingleLock lock(&section, TRUE);
        open = true;
        condition.WakeAll();
    }
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(kWaiters, done.load());
}
