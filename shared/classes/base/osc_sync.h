// The system's lock and signal objects: the one lock vocabulary of the class library and
// the product. Shared fields are guarded by an Osc_CriticalSection, taken through an
// Osc_Lock and waited on through an Osc_Condition; the fields say which lock guards them
// (OSC_GUARDED_BY, osc_thread_safety.h), and the thread-safety pass checks that the code
// keeps the claim. Events, mutexes and semaphores signal between threads and processes (the
// start, stop and request events of threads, named objects other processes see), waited on
// through Osc_SingleLock or Osc_MultiLock.
//
// The object classes add no run-time class of their own: IsKindOf and GetRuntimeClass
// answer with their class-library base (CCriticalSection, CEvent, CMutex, CSemaphore).
// Every operation is one call of the class-library layer, so the objects need no further
// locking.
#pragma once

#include <afxmt.h>

#include <atomic>

#include "classes/base/osc_thread_safety.h"

// Process-local, recursive lock: the owning thread may enter it again (the thread-safety
// pass still refuses a second Osc_Lock of one section in one function). It never times
// out; a wait with a time-out needs an event, a mutex or a semaphore.
class OSC_CAPABILITY("critical section") Osc_CriticalSection : public CCriticalSection {
public:
    Osc_CriticalSection() = default;
    ~Osc_CriticalSection() override = default;

    // Enters the section and returns TRUE; the time-out is ignored (it always waits).
    BOOL Lock(DWORD dwTimeout = INFINITE) OSC_ACQUIRE() OSC_NO_THREAD_SAFETY_ANALYSIS override;
    // Leaves the section once.
    BOOL Unlock() OSC_RELEASE() OSC_NO_THREAD_SAFETY_ANALYSIS override;
    // Enters the section only when no other thread holds it: true when it did.
    bool TryLock() OSC_TRY_ACQUIRE(true) OSC_NO_THREAD_SAFETY_ANALYSIS;
};

// The scoped lock of a critical section: holds it from its making to its end, also when an
// exception leaves the scope. A function that must let other threads in for a while (a
// wait for them) gives it back with Unlock and takes it again with Lock.
class OSC_SCOPED_CAPABILITY Osc_Lock {
public:
    enum Already_Held { kAlreadyHeld };

    explicit Osc_Lock(Osc_CriticalSection& section) OSC_ACQUIRE(section) : m_section(section), m_held(true) {
        m_section.Lock();
    }
    // Takes over a section the caller entered (TryLock): it is left at the end of the scope.
    Osc_Lock(Osc_CriticalSection& section, Already_Held) OSC_REQUIRES(section) : m_section(section), m_held(true) {}
    ~Osc_Lock() OSC_RELEASE() {
        if (m_held) m_section.Unlock();
    }
    Osc_Lock(const Osc_Lock&) = delete;
    Osc_Lock& operator=(const Osc_Lock&) = delete;

    void Unlock() OSC_RELEASE() {
        m_held = false;
        m_section.Unlock();
    }
    void Lock() OSC_ACQUIRE() {
        m_section.Lock();
        m_held = true;
    }

private:
    Osc_CriticalSection& m_section;
    bool m_held;
};

// Waits under a critical section until another thread, which changed what the waiter waits
// for under the same section, wakes it.
class Osc_Condition {
public:
    Osc_Condition() = default;
    Osc_Condition(const Osc_Condition&) = delete;
    Osc_Condition& operator=(const Osc_Condition&) = delete;

    // Leaves the section, which the calling thread holds exactly once, sleeps until woken
    // or until timeoutMs passed, and holds the section again before it returns (also after
    // a time-out). TRUE when woken (or woken for nothing), FALSE when the time ran out; the
    // caller checks what it waits for again either way.
    BOOL Wait(Osc_CriticalSection& section, DWORD timeoutMs = INFINITE) OSC_REQUIRES(section) {
        return m_condition.Wait(section, timeoutMs);
    }
    // Wakes one waiting thread, or every one; a wake-up nobody waits for is lost.
    void WakeOne() { m_condition.WakeOne(); }
    void WakeAll() { m_condition.WakeAll(); }

private:
    KvConditionVariable m_condition;
};

// A named event is shared with the other processes that name it. Threads set, reset and
// pulse each other's events through SetEvent/ResetEvent/PulseEvent or the handle directly.
class Osc_Event : public CEvent {
public:
    explicit Osc_Event(BOOL bInitiallySignalled = FALSE, BOOL bManualReset = FALSE,
                       LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr)
        : CEvent(bInitiallySignalled, bManualReset, lpszName, lpsaAttribute) {}
    ~Osc_Event() override = default;
};

class Osc_Mutex : public CMutex {
public:
    explicit Osc_Mutex(BOOL bInitiallyOwned = FALSE, LPCTSTR lpszName = nullptr,
                       LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr)
        : CMutex(bInitiallyOwned, lpszName, lpsaAttribute) {}
    ~Osc_Mutex() override = default;
};

// A named semaphore is shared with the other processes that name it (the program's start-up
// semaphore is one).
class Osc_Semaphore : public CSemaphore {
public:
    Osc_Semaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr)
        : CSemaphore(lInitialCount, lMaxCount, lpszName, lpsaAttribute) {}
    ~Osc_Semaphore() override = default;

    using CSemaphore::Unlock;
    // Releases exactly one count.
    BOOL Unlock() override;
};

// The scoped wait on one event, mutex or semaphore: declared on the object, optionally
// acquiring it at once (waiting without time-out), released by the destructor if held, also
// when an exception leaves the scope. On an event, acquiring waits until it is signalled
// (consuming the signal of an auto-reset event) and releasing does nothing. A critical
// section is taken through Osc_Lock, which the thread-safety pass can follow.
class Osc_SingleLock : public CSingleLock {
public:
    explicit Osc_SingleLock(CSyncObject* pObject, BOOL bAcquireNow = FALSE)
        : CSingleLock(pObject, bAcquireNow) {}
    Osc_SingleLock(CCriticalSection* section, BOOL bAcquireNow = FALSE) = delete;
    virtual ~Osc_SingleLock();
};

// Waits on several events, mutexes or semaphores at once (for all or for any, with a
// time-out); the destructor releases what it holds.
class Osc_MultiLock : public CMultiLock {
public:
    Osc_MultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bAcquireNow = FALSE)
        : CMultiLock(ppObjects, dwCount, bAcquireNow) {}
    virtual ~Osc_MultiLock();
};

// A lock made before the program's code runs and never taken down, for the process-wide
// objects that live from the first start of the program to its end (the replaceable
// behaviours of osc_hook.h). It is constant-initialised and has no destructor, so no order
// of construction or destruction between files touches it. It spins: hold it only for a
// copy or a swap, never across a call that may block.
class OSC_CAPABILITY("spin lock") Osc_Spin_Lock {
public:
    constexpr Osc_Spin_Lock() noexcept = default;
    Osc_Spin_Lock(const Osc_Spin_Lock&) = delete;
    Osc_Spin_Lock& operator=(const Osc_Spin_Lock&) = delete;

    void Lock() OSC_ACQUIRE() OSC_NO_THREAD_SAFETY_ANALYSIS;
    void Unlock() OSC_RELEASE() OSC_NO_THREAD_SAFETY_ANALYSIS;

private:
    std::atomic<bool> m_held{false};
};

// Holds a spin lock from its making to the end of its scope.
class OSC_SCOPED_CAPABILITY Osc_Spin_Hold {
public:
    explicit Osc_Spin_Hold(Osc_Spin_Lock& lock) OSC_ACQUIRE(lock) : m_lock(lock) { m_lock.Lock(); }
    ~Osc_Spin_Hold() OSC_RELEASE() { m_lock.Unlock(); }
    Osc_Spin_Hold(const Osc_Spin_Hold&) = delete;
    Osc_Spin_Hold& operator=(const Osc_Spin_Hold&) = delete;

private:
    Osc_Spin_Lock& m_lock;
};

// A critical section with one entry count for all threads, for process-wide static locks
// (the pending-exception stack's). The count is the number of entries not yet matched by
// an Unlock, so the destructor can leave the section as often as it is still entered.
class OSC_CAPABILITY("critical section") Osc_Counted_CriticalSection {
public:
    Osc_Counted_CriticalSection();
    // Leaves the section as many times as the count says, then deletes it.
    ~Osc_Counted_CriticalSection();

    Osc_Counted_CriticalSection(const Osc_Counted_CriticalSection&) = delete;
    Osc_Counted_CriticalSection& operator=(const Osc_Counted_CriticalSection&) = delete;

    // Enters the section, then counts the entry.
    void Lock() OSC_ACQUIRE() OSC_NO_THREAD_SAFETY_ANALYSIS;
    // Uncounts one entry and leaves the section; with a count of 0 it does nothing.
    void Unlock() OSC_RELEASE() OSC_NO_THREAD_SAFETY_ANALYSIS;
    // Sets the count to 0 and leaves the section as many times as the count said.
    void UnlockAll() OSC_RELEASE() OSC_NO_THREAD_SAFETY_ANALYSIS;

    long GetEntryCount() const { return m_entries.load(); }
    operator CRITICAL_SECTION*() { return m_sect; }

private:
    CCriticalSection m_sect;
    // Changed only while m_sect is held; atomic so that an Unlock by a thread that does not
    // hold the section reads a whole value.
    std::atomic<long> m_entries;
};
