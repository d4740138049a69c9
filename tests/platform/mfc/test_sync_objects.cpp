/*
 * Exercises the MFC wrappers for events, mutexes, semaphores and critical sections directly,
 * without a lock class around them. Lock(0) serves as a poll that shows whether an object is free
 * at that moment, though a successful poll also takes what it finds. Where ownership matters a
 * second thread takes part, since mutexes and critical sections let their owner in again. Later
 * tests reach named objects through second handles and check the exceptions thrown when creation
 * fails.
 */
#include <gtest/gtest.h>
#include <afxmt.h>

#include <cstring>
#include <thread>

#include "support/sync_probe.h"

using kv_test::SemaphoreCount;
using kv_test::UniqueObjectName;

// A wait that must succeed gets this long, so that a fault fails the test instead of
// hanging it.
static const DWORD kLongObjectWait = 10000;

TEST(SyncObjects, RunTimeClassesFollowTheFamily) {
    CEvent event;
    CMutex mutex;
    CSemaphore semaphore;
    CCriticalSection section;
    // The array holds base pointers, so the class names have to come from each object's own
    // run-time class and not from the static type.
    const struct {
        const CSyncObject* object;
        const char* name;
    } cases[] = {{&event, "CEvent"}, {&mutex, "CMutex"}, {&semaphore, "CSemaphore"},
                 {&section, "CCriticalSection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.name, c.object->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(c.object->IsKindOf(RUNTIME_CLASS(CSyncObject)));
        EXPECT_TRUE(c.object->IsKindOf(RUNTIME_CLASS(CObject)));
    }
    EXPECT_FALSE(event.IsKindOf(RUNTIME_CLASS(CMutex)));
}

TEST(SyncObjects, AutoResetEventReleasesOneWaitPerSignal) {
    CEvent event;  // not signalled, auto reset
    ASSERT_NE(nullptr, static_cast<HANDLE>(event));
    EXPECT_FALSE(event.Lock(0));
    EXPECT_TRUE(event.SetEvent());
    EXPECT_TRUE(event.Lock(0));
    EXPECT_FALSE(event.Lock(0));
    // An event has no owner and no count, so Unlock reports success and must not signal it; the
    // poll after it proves that.
    EXPECT_TRUE(event.Unlock());  // nothing to give back
    EXPECT_FALSE(event.Lock(0));
    // A pulse with nobody waiting leaves it unsignalled.
    EXPECT_TRUE(event.PulseEvent());
    EXPECT_FALSE(event.Lock(0));
}

TEST(SyncObjects, ManualResetEventStaysSignalledUntilReset) {
    // Signalled from the start and reset only by hand: a successful wait does not use up the
    // signal, so the second Lock succeeds too.
    CEvent event(TRUE, TRUE);
    EXPECT_TRUE(event.Lock(0));
    EXPECT_TRUE(event.Lock(0));
    EXPECT_TRUE(event.ResetEvent());
    EXPECT_FALSE(event.Lock(0));
}

TEST(SyncObjects, EventSignalledByAnotherThreadEndsTheWait) {
    CEvent event;
    // The signal may come before the wait starts; the event then keeps it. The last poll shows
    // that the one wait used it up.
    std::thread setter([&] { event.SetEvent(); });
    EXPECT_TRUE(event.Lock(kLongObjectWait));
    setter.join();
    EXPECT_FALSE(event.Lock(0));
}

TEST(SyncObjects, MutexHeldByAnotherThreadTimesOutThenIsAcquired) {
    CMutex mutex;
    // Manual-reset events guide the two threads: held says that the owner has the mutex, release
    // tells it to let go. Being set for good, they work whichever thread gets there first.
    CEvent held(FALSE, TRUE), release(FALSE, TRUE);
    bool ownerGotIt = false;
    std::thread owner([&] {
        // Written before held is set and read only after the join, so the two threads never touch
        // it at the same time.
        ownerGotIt = mutex.Lock(kLongObjectWait);
        held.SetEvent();
        release.Lock(kLongObjectWait);
        mutex.Unlock();
    });
    EXPECT_TRUE(held.Lock(kLongObjectWait));
    // Fails only because another thread is the owner; the owner itself would get the mutex again
    // at once.
    EXPECT_FALSE(mutex.Lock(50));
    release.SetEvent();
    EXPECT_TRUE(mutex.Lock(kLongObjectWait));
    EXPECT_TRUE(mutex.Unlock());
    owner.join();
    EXPECT_TRUE(ownerGotIt);
    // A thread that does not own it cannot release it.
    EXPECT_FALSE(mutex.Unlock());
}

TEST(SyncObjects, MutexLeftByAnEndedThreadIsAcquired) {
    CMutex mutex;
    bool ownerGotIt = false;
    // The join makes sure the thread has ended while still owning the mutex, and that its result
    // can be read.
    std::thread([&] { ownerGotIt = mutex.Lock(kLongObjectWait); }).join();
    ASSERT_TRUE(ownerGotIt);
    // The owner ended without releasing it: the wait reports it abandoned and hands it over.
    EXPECT_TRUE(mutex.Lock(kLongObjectWait));
    EXPECT_TRUE(mutex.Unlock());
}

TEST(SyncObjects, InitiallyOwnedMutexIsHeldByItsCreator) {
    CMutex mutex(TRUE);
    // Has to be asked from another thread: the creator could acquire its own mutex again, which
    // would prove nothing.
    EXPECT_FALSE(kv_test::OtherThreadCanTakeMutex(mutex));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(kv_test::OtherThreadCanTakeMutex(mutex));
}

TEST(SyncObjects, SemaphoreCountsAcquisitionsAndReleases) {
    CSemaphore defaults;  // one count, at most one
    EXPECT_EQ(1, SemaphoreCount(defaults));

    // Starts at 2 with a maximum of 3. One release makes it 3, three waits bring it to 0 and the
    // fourth fails, then one release makes it 1. A release of 3 would make 4, above the maximum,
    // and so must change nothing, not even add the two that would fit.
    CSemaphore semaphore(2, 3);
    EXPECT_EQ(2, SemaphoreCount(semaphore));
    // Starts at a value no count can have, so the 2 must have come from the call.
    LONG previous = -1;
    EXPECT_TRUE(semaphore.Unlock(1, &previous));
    EXPECT_EQ(2, previous);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_EQ(1, SemaphoreCount(semaphore));
    // Above the maximum the release fails and the count stays.
    EXPECT_FALSE(semaphore.Unlock(3, nullptr));
    EXPECT_EQ(1, SemaphoreCount(semaphore));
}

TEST(SyncObjects, SemaphoreReleasedByAnotherThreadEndsTheWait) {
    CSemaphore semaphore(0, 1);
    EXPECT_FALSE(semaphore.Lock(50));
    std::thread releaser([&] { semaphore.Unlock(); });
    EXPECT_TRUE(semaphore.Lock(kLongObjectWait));
    releaser.join();
}

TEST(SyncObjects, NamedEventIsSeenThroughASecondHandle) {
    // Named objects are visible to other processes, so a fixed name could meet the object of
    // another test run.
    const std::string name = UniqueObjectName("event");
    CEvent event(FALSE, TRUE, name.c_str());
    HANDLE opened = ::OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
    ASSERT_NE(nullptr, opened);
    // Two handles with different values lead to one event, so a signal given through either is
    // seen through both.
    EXPECT_NE(static_cast<HANDLE>(event), opened);
    EXPECT_TRUE(::SetEvent(opened));
    EXPECT_TRUE(event.Lock(0));
    // Creating it again by name opens the same event.
    CEvent again(FALSE, TRUE, name.c_str());
    // The event is still signalled from the SetEvent above, since manual-reset events survive a
    // wait. Resetting it through this object must show in the first one as well.
    EXPECT_TRUE(again.Lock(0));
    EXPECT_TRUE(again.ResetEvent());
    EXPECT_FALSE(event.Lock(0));
    ::CloseHandle(opened);
}

TEST(SyncObjects, NamedSemaphoreIsSeenThroughASecondHandle) {
    const std::string name = UniqueObjectName("semaphore");
    CSemaphore semaphore(0, 2, name.c_str());
    HANDLE opened = ::OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, name.c_str());
    ASSERT_NE(nullptr, opened);
    // Raises the count from 0 straight to its maximum of 2, which the wrapper then has to see.
    EXPECT_TRUE(::ReleaseSemaphore(opened, 2, nullptr));
    EXPECT_EQ(2, SemaphoreCount(semaphore));
    ::CloseHandle(opened);
}

TEST(SyncObjects, CreationFailureThrowsResourceException) {
    const std::string name = UniqueObjectName("taken-by-a-mutex");
    // Events, mutexes and semaphores share one set of names. While this mutex lives, no other kind
    // of object can be created under its name, so it has to outlive the loop.
    CMutex mutex(FALSE, name.c_str());
    struct Case {
        const char* what;
        // A plain function pointer, to which only lambdas without captures convert; that is why
        // the name is passed as an argument.
        void (*create)(const std::string& name);
    };
    const Case cases[] = {
        {"initial count above the maximum", [](const std::string&) { CSemaphore s(2, 1); }},
        {"maximum below 1", [](const std::string&) { CSemaphore s(0, 0); }},
        {"event named like a mutex", [](const std::string& n) { CEvent e(FALSE, FALSE, n.c_str()); }},
        {"semaphore named like a mutex",
         [](const std::string& n) { CSemaphore s(1, 1, n.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays null if the creation succeeds, and the ASSERT after the try block then reports it.
        // MFC exceptions are thrown as pointers and belong to whoever catches them, so Delete is
        // called once the checks are done.
        CException* caught = nullptr;
        try {
            c.create(name);
        } catch (CException* e) {
            caught = e;
        }
        ASSERT_NE(nullptr, caught);
        EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CResourceException)));
        caught->Delete();
    }
}

TEST(SyncObjects, ResourceExceptionDescribesItself) {
    CResourceException* e = nullptr;
    try {
        AfxThrowResourceException();
    } catch (CResourceException* thrown) {
        e = thrown;
    }
    ASSERT_NE(nullptr, e);
    char text[64];
    // Starts at a value other than 0, so that the check below proves the call wrote it.
    UINT help = 99;
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ("A required resource was unavailable.", text);
    EXPECT_EQ(0u, help);
    // Cut to the buffer, always terminated.
    EXPECT_TRUE(e->GetErrorMessage(text, 5));
    // Five bytes hold four characters and the NUL, hence "A re".
    EXPECT_STREQ("A re", text);
    EXPECT_STREQ("CResourceException", e->GetRuntimeClass()->m_lpszClassName);
    e->Delete();
}

TEST(SyncObjects, CriticalSectionIsRecursiveAndHasNoHandle) {
    CCriticalSection section;
    // The handle is asked for through the base class, because CCriticalSection has a conversion of
    // its own to CRITICAL_SECTION*, tested on the line after it.
    const CSyncObject& object = section;
    EXPECT_EQ(nullptr, static_cast<HANDLE>(object));
    EXPECT_EQ(&section.m_sect, static_cast<CRITICAL_SECTION*>(section));
    EXPECT_TRUE(section.Lock());
    // The owner enters a second time without waiting, even with a timeout of 0. Every entry needs
    // its own Unlock, so other threads stay out after the first one and get in only after the
    // second.
    EXPECT_TRUE(section.Lock(0));
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    EXPECT_FALSE(kv_test::OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(kv_test::OtherThreadCanEnter(section));
    // Counted releases are for semaphores: nothing happens.
    EXPECT_TRUE(section.Unlock(5, nullptr));
}
