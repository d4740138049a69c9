/*
 * Checks that the scoped locks give back exactly what they took: Osc_Lock on critical sections,
 * Osc_SingleLock and Osc_MultiLock on semaphores, events and mutexes, and the entry count of
 * Osc_Counted_CriticalSection. Each test takes an object in an inner scope or by hand and then
 * looks at the object itself, not only at the lock's own state. Critical sections and mutexes let
 * their owner in again, so whether they are free is asked from another thread. For semaphores the
 * count is compared before and after.
 */
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "classes/base/osc_sync.h"
#include "support/sync_probe.h"

using kv_test::SemaphoreCount;

// Ten seconds, for waits that are expected to succeed: a lost signal then fails the test instead
// of hanging it.
static const DWORD kLongWait = 10000;

TEST(OscSingleLock, NeverAcquiredReleasesNothing) {
    // A release too many would raise the count of this semaphore.
    Osc_Semaphore semaphore(0, 1);
    {
        // FALSE means the lock is only tied to the semaphore and does not wait for it.
        Osc_SingleLock lock(&semaphore, FALSE);
        EXPECT_FALSE(lock.IsLocked());
    }
    // With a maximum of 1 there is room for a wrong release, which would show as 1 here.
    EXPECT_EQ(0, SemaphoreCount(semaphore));
}

// A critical section is taken through Osc_Lock alone, which the thread-safety pass follows.
static_assert(!std::is_constructible_v<Osc_SingleLock, Osc_CriticalSection*, BOOL>,
              "a critical section must not be taken through Osc_SingleLock");
// Guards the check above: it would also hold if no object at all could be passed in this form.
static_assert(std::is_constructible_v<Osc_SingleLock, Osc_Semaphore*, BOOL>, "waits on signals stay");

TEST(OscLock, ReleasesTheSectionWhenAnExceptionLeavesTheScope) {
    Osc_CriticalSection section;
    bool heldInside = false;
    try {
        Osc_Lock lock(section);
        // Recorded here and checked after the handler, since the throw leaves this block at once.
        heldInside = !kv_test::OtherThreadCanEnter(section);
        // Unwinding destroys the lock before the handler runs, so the section is already free
        // inside the catch block.
        throw new CResourceException;
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_TRUE(heldInside);
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
}

TEST(OscLock, GivesTheSectionBackForAWhileAndLeavesItOnceAtTheEnd) {
    Osc_CriticalSection section;
    section.Lock();  // an outer entry of the same thread, which must stay
    {
        Osc_Lock lock(section);
        lock.Unlock();
        EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
        lock.Lock();
        // Two entries by the lock and two exits leave only the outer entry. A destructor that left
        // once more would use up that one, and the check below would find the section free.
        lock.Unlock();
    }
    // Given back early: the end of the scope left nothing more, the outer entry holds.
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    section.Unlock();
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
}

TEST(OscLock, TakesOverASectionThatTryLockEntered) {
    Osc_CriticalSection section;
    bool otherEntered = true;
    // The thread must leave the section itself, as only the thread that entered may do so.
    std::thread([&] { otherEntered = section.TryLock(); if (otherEntered) section.Unlock(); }).join();
    EXPECT_TRUE(otherEntered);
    ASSERT_TRUE(section.TryLock());
    {
        // The flag makes the lock take over the duty to leave without entering again. A second
        // entry would leave the section held after the scope, and the last check would fail.
        Osc_Lock lock(section, Osc_Lock::kAlreadyHeld);
        // Held by this thread: another one's TryLock fails.
        std::thread([&] { otherEntered = section.TryLock(); if (otherEntered) section.Unlock(); }).join();
        EXPECT_FALSE(otherEntered);
    }
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
}

TEST(OscSingleLock, ReleasesAndReacquiresInBetween) {
    Osc_Semaphore semaphore(1, 1);
    {
        Osc_SingleLock lock(&semaphore, TRUE);
        EXPECT_EQ(0, SemaphoreCount(semaphore));
        EXPECT_TRUE(lock.Unlock());
        EXPECT_EQ(1, SemaphoreCount(semaphore));
        // A time-out of 0 suffices because the count is back at 1; the lock must also note that it
        // holds it again.
        EXPECT_TRUE(lock.Lock(0));
        EXPECT_EQ(0, SemaphoreCount(semaphore));
    }
    EXPECT_EQ(1, SemaphoreCount(semaphore));
}

TEST(OscSingleLock, OnAnEventWaitsForTheSignalAndTakesIt) {
    Osc_Event event;
    {
        Osc_SingleLock lock(&event);
        // The event starts unsignalled, so this times out, and a failed wait must not count as
        // locked.
        EXPECT_FALSE(lock.Lock(50));
        EXPECT_FALSE(lock.IsLocked());
        std::thread setter([&] { event.SetEvent(); });
        EXPECT_TRUE(lock.Lock(kLongWait));
        setter.join();
        EXPECT_TRUE(lock.IsLocked());
    }
    // Releasing gave nothing back: the auto-reset event stays unsignalled.
    EXPECT_FALSE(kv_test::TakeSignal(event));
}

TEST(OscSingleLock, MutexHeldElsewhereIsAcquiredAfterRelease) {
    Osc_Mutex mutex;
    // Manual-reset events stay set, so neither thread can miss a signal that came before its wait.
    Osc_Event held(FALSE, TRUE), release(FALSE, TRUE);
    std::thread owner([&] {
        // A mutex belongs to the thread that took it, so this lock must be created and destroyed
        // inside the owner thread.
        Osc_SingleLock lock(&mutex, TRUE);
        held.SetEvent();
        release.Lock(kLongWait);
    });
    ASSERT_TRUE(held.Lock(kLongWait));
    {
        Osc_SingleLock lock(&mutex);
        EXPECT_FALSE(lock.Lock(50));
        release.SetEvent();
        EXPECT_TRUE(lock.Lock(kLongWait));
        owner.join();
    }
    // The inner lock's destructor has released the mutex on this thread, so another thread can
    // take it.
    EXPECT_TRUE(kv_test::OtherThreadCanTakeMutex(mutex));
}

TEST(OscMultiLock, WaitForAnyAndForAll) {
    Osc_Event first, second;
    Osc_Semaphore semaphore(0, 1);
    CSyncObject* objects[] = {&first, &second, &semaphore};
    {
        Osc_MultiLock lock(objects, 3);
        std::thread setter([&] { second.SetEvent(); });
        // A wait for any returns the index of the object that ended it: second is at position 1.
        EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(kLongWait, FALSE));
        setter.join();
        EXPECT_TRUE(lock.IsLocked(1));
        EXPECT_FALSE(lock.IsLocked(2));
        // Clears what the first wait took, so the same lock can be used for the next one.
        EXPECT_TRUE(lock.Unlock());

        first.SetEvent();
        // Only first is signalled; second lost its signal to the wait above and the semaphore is
        // at 0, so a wait for all three cannot succeed.
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(50, TRUE));
        EXPECT_TRUE(kv_test::TakeSignal(first));  // the failed wait-for-all took nothing

        first.SetEvent();
        second.SetEvent();
        std::thread releaser([&] { semaphore.Unlock(); });
        // A wait for all names no single object: it returns WAIT_OBJECT_0 once all three could be
        // taken together.
        EXPECT_EQ(WAIT_OBJECT_0, lock.Lock(kLongWait, TRUE));
        releaser.join();
        EXPECT_TRUE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(2));
        EXPECT_EQ(0, SemaphoreCount(semaphore));
    }
    // The destructor gave the semaphore's count back.
    EXPECT_EQ(1, SemaphoreCount(semaphore));
}

TEST(OscCountedCriticalSection, CountsEntriesOfAllThreads) {
    Osc_Counted_CriticalSection section;
    EXPECT_EQ(0, section.GetEntryCount());
    section.Lock();
    section.Lock();
    EXPECT_EQ(2, section.GetEntryCount());
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    section.Unlock();
    EXPECT_EQ(1, section.GetEntryCount());
    section.Unlock();
    EXPECT_EQ(0, section.GetEntryCount());
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));

    // One count for all threads: an entry made on another thread shows here.
    Osc_Event entered(FALSE, TRUE), leave(FALSE, TRUE);
    std::thread other([&] {
        section.Lock();
        entered.SetEvent();
        leave.Lock(kLongWait);
        section.Unlock();
    });
    ASSERT_TRUE(entered.Lock(kLongWait));
    // This thread has not entered the section, yet sees 1.
    EXPECT_EQ(1, section.GetEntryCount());
    leave.SetEvent();
    other.join();
    EXPECT_EQ(0, section.GetEntryCount());
}

TEST(OscCountedCriticalSection, UnlockAtZeroLeavesTheSectionAlone) {
    Osc_Counted_CriticalSection section;
    // Entered past the count: an Unlock at 0 must not leave it.
    ::EnterCriticalSection(section);
    // The count is 0 although the section is held, so this call must change neither.
    section.Unlock();
    EXPECT_EQ(0, section.GetEntryCount());
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    ::LeaveCriticalSection(section);
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
}

TEST(OscCountedCriticalSection, UnlockAllLeavesAsOftenAsCounted) {
    Osc_Counted_CriticalSection section;
    section.Lock();
    section.Lock();
    section.Lock();
    section.Unlock();
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    // Three entries less one leave a count of 2, so the section must be left twice to become free.
    section.UnlockAll();
    EXPECT_EQ(0, section.GetEntryCount());
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
    section.UnlockAll();  // nothing left to leave
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
}
