#include <gtest/gtest.h>
#include <afxmt.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "support/sync_probe.h"

using kv_test::SemaphoreCount;

// In milliseconds. It bounds the waits that should succeed, so that a signal that never comes
// fails the test and does not hang it.
static const DWORD kLongWait = 10000;

namespace {

// Records what a lock does to its object; grants or refuses acquisition as told.
class ProbeObject : public CSyncObject {
public:
    ProbeObject() : CSyncObject(nullptr) {}
    // Refused attempts count too: locks tells how often the object was asked, not how often it was
    // held.
    BOOL Lock(DWORD timeout) override {
        ++locks;
        lastTimeout = timeout;
        return grant;
    }
    BOOL Unlock(LONG count, LPLONG previous) override {
        ++countedUnlocks;
        lastCount = count;
        // The caller may pass null. The 7 only has to arrive unchanged at the caller, where
        // ReleasesOnceHoweverOftenAsked looks for it.
        if (previous) *previous = 7;
        return TRUE;
    }
    BOOL Unlock() override {
        ++unlocks;
        return TRUE;
    }

    // Set it before a lock is built on the object, since the lock's constructor may already ask.
    BOOL grant = TRUE;
    int locks = 0, unlocks = 0, countedUnlocks = 0;
    DWORD lastTimeout = 0;
    LONG lastCount = 0;
};

}  // namespace

TEST(SingleLock, AcquiresAndReleasesAsTold) {
    struct Case {
        const char* what;
        BOOL grant;
        BOOL initialLock;
        bool lockWith50;  // then Lock(50) after construction
        int locks;
        int unlocksAtEnd;
    };
    // A refused attempt still counts as one lock, but nothing was acquired, so the destructor must
    // not release: the last two rows expect 1 and 0.
    const Case cases[] = {
        {"never acquired", TRUE, FALSE, false, 0, 0},
        {"acquired at construction", TRUE, TRUE, false, 1, 1},
        {"acquired later", TRUE, FALSE, true, 1, 1},
        {"acquisition refused", FALSE, FALSE, true, 1, 0},
        {"refused at construction", FALSE, TRUE, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeObject object;
        object.grant = c.grant;
        {
            CSingleLock lock(&object, c.initialLock);
            if (c.lockWith50) {
                EXPECT_EQ(c.grant, lock.Lock(50));
                EXPECT_EQ(50u, object.lastTimeout);
            } else if (c.initialLock) {
                // Acquisition in the constructor waits without a time limit.
                EXPECT_EQ(INFINITE, object.lastTimeout);
            }
            EXPECT_EQ(c.locks > 0 && c.grant, lock.IsLocked() != FALSE);
            // Up to here nothing may have been released; the release expected below is the
            // destructor's own.
            EXPECT_EQ(0, object.unlocks);
        }
        EXPECT_EQ(c.locks, object.locks);
        EXPECT_EQ(c.unlocksAtEnd, object.unlocks);
        EXPECT_EQ(0, object.countedUnlocks);
    }
}

TEST(SingleLock, ReleasesOnceHoweverOftenAsked) {
    ProbeObject object;
    {
        CSingleLock lock(&object, TRUE);
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        // With nothing held this succeeds without reaching the object. In all the object sees two
        // locks, one plain release from the first Unlock and one counted release; the destructor
        // then finds nothing left to give back.
        EXPECT_TRUE(lock.Unlock());
        EXPECT_TRUE(lock.Lock());
        LONG previous = 0;
        EXPECT_TRUE(lock.Unlock(3, &previous));
        EXPECT_EQ(3, object.lastCount);
        EXPECT_EQ(7, previous);
        EXPECT_FALSE(lock.IsLocked());
    }
    EXPECT_EQ(2, object.locks);
    EXPECT_EQ(1, object.unlocks);
    EXPECT_EQ(1, object.countedUnlocks);
}

TEST(SingleLock, HoldsASemaphoreCountForItsScope) {
    CSemaphore semaphore(1, 1);
    {
        CSingleLock lock(&semaphore, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(0, SemaphoreCount(semaphore));
        // Built without acquiring. Its Lock fails because the first lock has the only count, so it
        // has nothing to release when the block ends.
        CSingleLock second(&semaphore);
        EXPECT_FALSE(second.Lock(50));
    }
    EXPECT_EQ(1, SemaphoreCount(semaphore));
}

TEST(MultiLock, WaitForAnyAcquiresTheSignalledObjectOnly) {
    CEvent first, second;
    CSyncObject* objects[] = {&first, &second};
    CMultiLock lock(objects, 2);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(50, FALSE));
    std::thread setter([&] { second.SetEvent(); });
    // The setter may run before or after this wait begins; the event keeps its signal until a wait
    // takes it, so neither order loses it. The result is WAIT_OBJECT_0 plus the index of the
    // signalled object, here 1.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(kLongWait, FALSE));
    setter.join();
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    // The auto-reset event gave its signal to this wait.
    EXPECT_FALSE(second.Lock(0));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked(1));
}

TEST(MultiLock, WaitForAllTakesNothingUntilEverythingIsFree) {
    CMutex mutex;
    CSemaphore semaphore(1, 1);
    // Both are manual-reset events that start unsignalled: once set they stay set, so neither
    // thread can miss the other's step.
    CEvent held(FALSE, TRUE), release(FALSE, TRUE);
    // The mutex has to be held by another thread, because a thread that owns a mutex can acquire
    // it again and the wait below would then succeed.
    std::thread owner([&] {
        mutex.Lock(kLongWait);
        held.SetEvent();
        release.Lock(kLongWait);
        mutex.Unlock();
    });
    // Makes sure the owner has the mutex before this thread tries for it.
    ASSERT_TRUE(held.Lock(kLongWait));
    {
        CSyncObject* objects[] = {&mutex, &semaphore};
        CMultiLock lock(objects, 2);
        // The semaphore is free, but the mutex is not, so the wait for both runs out.
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(50, TRUE));
        EXPECT_FALSE(lock.IsLocked(0));
        EXPECT_FALSE(lock.IsLocked(1));
        EXPECT_EQ(1, SemaphoreCount(semaphore));  // the failed wait took no count

        release.SetEvent();
        EXPECT_EQ(WAIT_OBJECT_0, lock.Lock(kLongWait, TRUE));
        owner.join();
        EXPECT_TRUE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
        EXPECT_FALSE(kv_test::OtherThreadCanTakeMutex(mutex));
        EXPECT_EQ(0, SemaphoreCount(semaphore));
    }
    // The destructor released both.
    EXPECT_TRUE(kv_test::OtherThreadCanTakeMutex(mutex));
    EXPECT_EQ(1, SemaphoreCount(semaphore));
}

TEST(MultiLock, InitialLockWaitsForAll) {
    // Starts signalled and is reset only by hand, so the wait for both can finish at once. The
    // semaphore goes from 2 to 1 while the lock lives and back to 2 after it.
    CEvent signalled(TRUE, TRUE);
    CSemaphore semaphore(2, 2);
    CSyncObject* objects[] = {&signalled, &semaphore};
    {
        CMultiLock lock(objects, 2, TRUE);
        EXPECT_TRUE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
        EXPECT_EQ(1, SemaphoreCount(semaphore));
    }
    EXPECT_EQ(2, SemaphoreCount(semaphore));
}

TEST(MultiLock, InputArrivingFirstEndsAWaitWithAWakeMask) {
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
    // Never set, so only the posted message can end the wait.
    CEvent never;
    CSyncObject* objects[] = {&never};
    CMultiLock lock(objects, 1);
    ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_APP, 0, 0));
    // One past the last object index means that input arrived; with one object that is 1, and
    // nothing was acquired.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(kLongWait, FALSE, QS_POSTMESSAGE));
    EXPECT_FALSE(lock.IsLocked(0));
    // The wait left the message in the queue; it is taken out here so that no later test finds it.
    EXPECT_TRUE(::PeekMessageA(&message, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST(MultiLock, RefusesObjectsThatCannotBeWaitedOn) {
    CEvent event;
    // A critical section has no kernel handle for a wait on several objects to use.
    CCriticalSection section;
    CSyncObject* withSection[] = {&event, &section};
    EXPECT_THROW({ CMultiLock lock(withSection, 2); }, std::invalid_argument);
    CSyncObject* withNull[] = {&event, nullptr};
    EXPECT_THROW({ CMultiLock lock(withNull, 2); }, std::invalid_argument);
    CSyncObject* one[] = {&event};
    EXPECT_THROW({ CMultiLock lock(one, 0); }, std::invalid_argument);
    std::vector<CSyncObject*> tooMany(MAXIMUM_WAIT_OBJECTS + 1, &event);
    EXPECT_THROW({ CMultiLock lock(tooMany.data(), MAXIMUM_WAIT_OBJECTS + 1); },
                 std::invalid_argument);
    // The most handles that one Windows wait accepts. The lock is only constructed here, because
    // Windows does not allow the same handle twice in one wait.
    std::vector<CSyncObject*> most(MAXIMUM_WAIT_OBJECTS, &event);
    EXPECT_NO_THROW({ CMultiLock lock(most.data(), MAXIMUM_WAIT_OBJECTS); });
}
