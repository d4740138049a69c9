/*
 * Waits on up to 64 synchronization objects together and remembers which of them it acquired. The
 * constructor checks the objects and collects their handles, so one index means the same object in
 * m_objects, m_handles and m_locked. Lock marks what the wait acquired, and both Unlock forms
 * release just the marked objects, as does the destructor. Only pointers are kept, so the objects
 * must outlive the lock.
 */
#include "afxmt.h"

#include <stdexcept>

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock) {
    if (!ppObjects || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS)
        throw std::invalid_argument("CMultiLock: between 1 and 64 objects are needed");
    m_objects.assign(ppObjects, ppObjects + dwCount);
    for (CSyncObject* object : m_objects) {
        if (!object)
            throw std::invalid_argument("CMultiLock: null object in the array");
        if (object->IsKindOf(RUNTIME_CLASS(CCriticalSection)) || !object->m_hObject)
            throw std::invalid_argument(
                "CMultiLock: a critical section (an object without a handle) cannot be waited "
                "on together with others");
        m_handles.push_back(object->m_hObject);
    }
    m_locked.assign(dwCount, FALSE);
    if (bInitialLock) Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
    const DWORD count = static_cast<DWORD>(m_handles.size());
    const DWORD result =
        dwWakeMask == 0
            ? ::WaitForMultipleObjects(count, m_handles.data(), bWaitForAll, dwTimeOut)
            : ::MsgWaitForMultipleObjects(count, m_handles.data(), bWaitForAll, dwTimeOut,
                                          dwWakeMask);
    // An abandoned mutex is acquired like a signalled one.
    DWORD index = count;
    // With a wake mask, WAIT_OBJECT_0 + count means that input arrived. Then, as after a timeout
    // or a failure, index stays at count and nothing is marked.
    if (result < WAIT_OBJECT_0 + count)
        index = result - WAIT_OBJECT_0;
    else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count)
        index = result - WAIT_ABANDONED_0;
    if (index < count) {
        if (bWaitForAll)
            m_locked.assign(count, TRUE);
        else
            m_locked[index] = TRUE;
    }
    return result;
}

BOOL CMultiLock::Unlock() {
    BOOL all = TRUE;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // A failed release leaves the mark set, so the result is FALSE and a later call tries
        // again.
        if (m_locked[i]) m_locked[i] = !m_objects[i]->Unlock();
        if (m_locked[i]) all = FALSE;
    }
    return all;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    BOOL all = TRUE;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_locked[i]) m_locked[i] = !m_objects[i]->Unlock(lCount, lPrevCount);
        if (m_locked[i]) all = FALSE;
    }
    return all;
}

BOOL CMultiLock::IsLocked(DWORD dwItem) const {
    ASSERT(dwItem < m_locked.size());
    return dwItem < m_locked.size() ? m_locked[dwItem] : FALSE;
}
