// Synchronisation part of the class-library layer: the lockable objects (critical section,
// event, mutex, semaphore), the scoped locks over one object or several at once, and the
// condition variable that waits under a critical section (afx_condition.h).
#pragma once

#include "afx.h"
#include "afx_condition.h"
#include "afx_resource_exception.h"

#include <vector>

// Base of every object a lock can acquire. Virtual operations after CObject's, in order:
// Lock (time-out), Unlock (count, previous count), Unlock. The kernel objects keep their
// handle in m_hObject (closed by the destructor); a critical section has none.
class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    // The name is the kernel object's; it is passed to the creating call, not kept.
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    operator HANDLE() const { return m_hObject; }

    // Waits at most dwTimeout ms for the handle; TRUE when the object was acquired.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    // Gives back lCount counts; only a semaphore has counts, the others do nothing.
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject;
};

// Process-local, recursive lock without a kernel handle. It cannot time out, and it cannot
// take part in a multiple-object wait.
class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

    // Enters the section, waiting as long as it takes: the time-out is ignored.
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    using CSyncObject::Unlock;
    // Leaves the section once.
    BOOL Unlock() override;

    CRITICAL_SECTION m_sect;
};

// An event; acquiring it waits until it is signalled (an auto-reset event is reset by the
// wait that it releases). A named event is shared with the other processes that name it.
class CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE,
                    LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    ~CEvent() override = default;

    BOOL SetEvent();
    BOOL PulseEvent();
    BOOL ResetEvent();

    using CSyncObject::Unlock;
    // An event is not owned, so there is nothing to give back.
    BOOL Unlock() override;
};

class CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    ~CMutex() override = default;

    using CSyncObject::Unlock;
    // Releases the mutex (the calling thread must own it).
    BOOL Unlock() override;
};

class CSemaphore : public CSyncObject {
    DECLARE_DYNAMIC(CSemaphore)
public:
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = nullptr,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr);
    ~CSemaphore() override = default;

    // Releases lCount counts; *lpPrevCount (when given) receives the count before.
    BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr) override;
    // Releases one count.
    BOOL Unlock() override;
};

// Holds one synchronisation object for the life of a scope: the destructor releases it when
// the lock holds it, also when an exception leaves the scope.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();

    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Acquires the object (the lock must not hold it yet); TRUE when acquired in time.
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    // Releases the object when held; TRUE when the lock no longer holds it.
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;
};

// Waits on several kernel objects at once, for all of them or for any one. Every object
// needs a handle: a critical section (or a null entry, or more objects than one wait can
// take) is a programming error and raises std::invalid_argument from the constructor.
class CMultiLock {
public:
    CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
    ~CMultiLock();

    CMultiLock(const CMultiLock&) = delete;
    CMultiLock& operator=(const CMultiLock&) = delete;

    // Returns what the wait returned: WAIT_OBJECT_0 + i (all acquired when waiting for all,
    // object i otherwise), WAIT_ABANDONED_0 + i, WAIT_TIMEOUT, WAIT_FAILED, or, with a wake
    // mask, WAIT_OBJECT_0 + count when input of that kind arrived first.
    DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
    // Releases every object the lock holds; TRUE when all of them were released.
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
    BOOL IsLocked(DWORD dwItem) const;

protected:
    std::vector<CSyncObject*> m_objects;
    std::vector<HANDLE> m_handles;
    std::vector<BOOL> m_locked;  // which objects this lock holds, by index
};
