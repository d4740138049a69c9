// The system's lock and signal objects: object locks, the start, stop and request events of
// threads, named objects that other processes see, and scoped acquisition.
//
// The four object classes add no run-time class of their own: IsKindOf and GetRuntimeClass
// answer with their class-library base (CCriticalSection, CEvent, CMutex, CSemaphore).
// Every operation is one call of the class-library layer, so the objects need no further
// locking.
#pragma once

#include <afxmt.h>

#include <atomic>

// Process-local, recursive lock: the owning thread may enter it again. It never times out;
// a wait with a time-out needs an event, a mutex or a semaphore.
class Osc_CriticalSection : public CCriticalSection {
public:
    Osc_CriticalSection() = default;
    ~Osc_CriticalSection() override = default;

    // Enters the section and returns TRUE; the time-out is ignored (it always waits).
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    using CCriticalSection::Unlock;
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

// The scoped lock used for every shared object: declared on the object a function needs,
// optionally acquiring it at once (waiting without time-out), released by the destructor if
// held, also when an exception leaves the scope. On an event, acquiring waits until it is
// signalled (consuming the signal of an auto-reset event) and releasing does nothing.
class Osc_SingleLock : public CSingleLock {
public:
    explicit Osc_SingleLock(CSyncObject* pObject, BOOL bAcquireNow = FALSE)
        : CSingleLock(pObject, bAcquireNow) {}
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

// A critical section with one entry count for all threads, for process-wide static locks
// (the pending-exception stack's). The count is the number of entries not yet matched by
// an Unlock, so the destructor can leave the section as often as it is still entered.
class Osc_Counted_CriticalSection {
public:
    Osc_Counted_CriticalSection();
    // Leaves the section as many times as the count says, then deletes it.
    ~Osc_Counted_CriticalSection();

    Osc_Counted_CriticalSection(const Osc_Counted_CriticalSection&) = delete;
    Osc_Counted_CriticalSection& operator=(const Osc_Counted_CriticalSection&) = delete;

    // Enters the section, then counts the entry.
    void Lock();
    // Uncounts one entry and leaves the section; with a count of 0 it does nothing.
    void Unlock();
    // Sets the count to 0 and leaves the section as many times as the count said.
    void UnlockAll();

    long GetEntryCount() const { return m_entries.load(); }
    operator CRITICAL_SECTION*() { return m_sect; }

private:
    CCriticalSection m_sect;
    // Changed only while m_sect is held; atomic so that an Unlock by a thread that does not
    // hold the section reads a whole value.
    std::atomic<long> m_entries;
};
