/*
 * Checks the single synchronization objects directly, without the scoped locks: critical section,
 * event, mutex and semaphore. The tests fix which calls wait, which give up, what Unlock does to
 * each kind, and that objects made with the same name share one state. Ownership is probed from a
 * second thread, because the owner of a section or mutex is always let in again. Where two threads
 * must meet, events set their order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classes/base/osc_sync.h"
#include "support/sync_probe.h"

using kv_test::SemaphoreCount;
using kv_test::UniqueObjectName;

// Limit for waits that should succeed, so that a missing signal ends in a failure and not in a
// hang.
static const DWORD kLongObjectWait = 10000;

TEST(OscSyncObjects, RunTimeClassIsThatOfTheLibraryBase) {
    Osc_CriticalSection section;
    Osc_Event event;
    Osc_Mutex mutex;
    Osc_Semaphore semaphore(1, 1);
    // The derived classes report the run-time class of their base, so code that compares classes
    // sees the library's own.
    EXPECT_EQ(RUNTIME_CLASS(CCriticalSection), section.GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CEvent), event.GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CMutex), mutex.GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CSemaphore), semaphore.GetRuntimeClass());
}

TEST(OscSyncObjects, CriticalSectionLetsItsOwnerInAgain) {
    Osc_CriticalSection section;
    EXPECT_TRUE(section.Lock());
    EXPECT_TRUE(section.Lock(0));
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    // Two entries need two exits: after the first one the section is still held.
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
    // An arbitrary value that must survive, showing that the call never writes a previous count.
    LONG previous = 42;
    // The count form of the layer's objects means nothing to a section.
    EXPECT_TRUE(static_cast<CCriticalSection&>(section).Unlock(1, &previous));
    EXPECT_EQ(42, previous);
}

TEST(OscSyncObjects, CriticalSectionLockWithZeroTimeOutStillWaits) {
    Osc_CriticalSection section;
    std::atomic<bool> released{false};
    BOOL result = FALSE;
    bool sawRelease = false;
    section.Lock();
    std::thread waiter([&] {
        result = section.Lock(0);
        sawRelease = released.load();
        section.Unlock();
    });
    // Give the waiter time to reach its Lock: a Lock that returned at once would find the
    // section still held here.
    ::Sleep(50);
    // Set before the section is left: a waiter that gets in afterwards is bound to read true,
    // while one that did not wait reads false.
    released = true;
    section.Unlock();
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(sawRelease);
}

TEST(OscSyncObjects, EventCountedUnlockDoesNothing) {
    // Signalled from the start and manual-reset, so neither Unlock nor the wait below may clear
    // it.
    Osc_Event event(TRUE, TRUE);
    LONG previous = 42;
    EXPECT_TRUE(event.Unlock(3, &previous));
    EXPECT_EQ(42, previous);
    EXPECT_TRUE(event.Unlock());
    EXPECT_TRUE(event.Lock(0));  // still signalled
}

TEST(OscSyncObjects, EventSetByAnotherThreadThroughItsHandle) {
    Osc_Event event;
    // The object converts to its Win32 handle, so plain API calls act on the same event.
    HANDLE handle = event;
    std::thread setter([handle] { ::SetEvent(handle); });
    EXPECT_TRUE(event.Lock(kLongObjectWait));
    setter.join();
    // The first wait consumed the signal, as the event resets itself.
    EXPECT_FALSE(event.Lock(0));
}

TEST(OscSyncObjects, MutexHeldByAnotherThreadTimesOutThenIsAcquired) {
    Osc_Mutex mutex;
    Osc_Event held(FALSE, TRUE), release(FALSE, TRUE);
    std::thread owner([&] {
        // Taken and released in the same thread, because a mutex can be released only by its
        // owner.
        mutex.Lock();
        held.SetEvent();
        release.Lock(kLongObjectWait);
        mutex.Unlock();
    });
    ASSERT_TRUE(held.Lock(kLongObjectWait));
    // The owner holds the mutex until release is set, so this attempt has to time out.
    EXPECT_FALSE(mutex.Lock(50));
    release.SetEvent();
    EXPECT_TRUE(mutex.Lock(kLongObjectWait));
    owner.join();
    EXPECT_TRUE(mutex.Unlock());
}

TEST(OscSyncObjects, SemaphoreUnlockRaisesTheCountByExactlyOne) {
    Osc_Semaphore semaphore(0, 5);
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_EQ(1, SemaphoreCount(semaphore));
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_EQ(2, SemaphoreCount(semaphore));
    LONG previous = -1;
    EXPECT_TRUE(semaphore.Unlock(3, &previous));
    // The value handed back is the count before the release: 2, which the 3 added turn into the
    // maximum of 5.
    EXPECT_EQ(2, previous);
    EXPECT_EQ(5, SemaphoreCount(semaphore));
    // At the maximum the release fails.
    EXPECT_FALSE(semaphore.Unlock());
    EXPECT_EQ(5, SemaphoreCount(semaphore));
}

TEST(OscSyncObjects, SemaphoreCountIsSharedBetweenThreads) {
    Osc_Semaphore semaphore(2, 2);
    BOOL taken[3] = {};
    std::thread([&] {
        taken[0] = semaphore.Lock(0);
        taken[1] = semaphore.Lock(0);
        // Two counts exist, so the third attempt fails at once.
        taken[2] = semaphore.Lock(0);
    }).join();
    EXPECT_TRUE(taken[0]);
    EXPECT_TRUE(taken[1]);
    EXPECT_FALSE(taken[2]);
    // Counts are not owned: this thread may give them back.
    EXPECT_FALSE(semaphore.Lock(50));
    // The thread that took the counts has ended, and its end gave nothing back; this call returns
    // both.
    EXPECT_TRUE(semaphore.Unlock(2, nullptr));
    EXPECT_TRUE(semaphore.Lock(0));
}

TEST(OscSyncObjects, NamedObjectsAreSharedByName) {
    const std::string eventName = UniqueObjectName("osc-event");
    Osc_Event event(FALSE, FALSE, eventName.c_str());
    Osc_Event sameEvent(FALSE, FALSE, eventName.c_str());
    // Set through one object and awaited through the other: both stand for the same system event.
    EXPECT_TRUE(sameEvent.SetEvent());
    EXPECT_TRUE(event.Lock(0));
    EXPECT_FALSE(sameEvent.Lock(0));  // auto reset: the one signal was taken

    const std::string semaphoreName = UniqueObjectName("osc-semaphore");
    Osc_Semaphore semaphore(0, 3, semaphoreName.c_str());
    HANDLE opened = ::OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, semaphoreName.c_str());
    ASSERT_NE(nullptr, opened);
    EXPECT_TRUE(semaphore.Unlock());
    // One release through the class satisfies one wait on the separately opened handle, and the
    // second wait finds nothing.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(opened, 0));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(opened, 0));
    ::CloseHandle(opened);

    // A named semaphore made again by name keeps its count; the counts given are ignored.
    EXPECT_TRUE(semaphore.Unlock());
    Osc_Semaphore again(0, 3, semaphoreName.c_str());
    // The release just above left 1. A fresh semaphore would start at the 0 passed in.
    EXPECT_EQ(1, SemaphoreCount(again));
}
