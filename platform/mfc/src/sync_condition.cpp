/*
 * Wait gives up the critical section, which the caller must hold, while it sleeps and takes it
 * back before returning. Wakes can be spurious, so callers must test their condition again.
 */
#include "afxmt.h"

KvConditionVariable::KvConditionVariable() { ::InitializeConditionVariable(&m_condition); }

BOOL KvConditionVariable::Wait(CCriticalSection& section, DWORD dwTimeout) {
    return ::SleepConditionVariableCS(&m_condition, &section.m_sect, dwTimeout);
}

void KvConditionVariable::WakeOne() { ::WakeConditionVariable(&m_condition); }

void KvConditionVariable::WakeAll() { ::WakeAllConditionVariable(&m_condition); }
