// The layer's own condition variable (the class library has none): threads that share data
// under a CCriticalSection wait on it for a change of that data, and the thread that makes
// the change wakes them. Waiting and waking stay in the process: no kernel object is made,
// set or waited on, so handing work from one thread to another costs a small fraction of
// what a CEvent's set, reset and wait cost (each of those is a trip to the system).
//
// As with every condition variable, a wait may end without a wake-up: the waiter tests its
// condition again under the section, in a loop, with what is left of its time.
#pragma once

#include <windows.h>

class CCriticalSection;

class KvConditionVariable {
public:
    KvConditionVariable();
    KvConditionVariable(const KvConditionVariable&) = delete;
    KvConditionVariable& operator=(const KvConditionVariable&) = delete;

    // Leaves the section, which the calling thread holds exactly once, sleeps until woken or
    // until dwTimeout ms passed, and holds the section again before it returns (also after
    // a time-out). TRUE when woken (or woken for nothing), FALSE when the time ran out.
    BOOL Wait(CCriticalSection& section, DWORD dwTimeout = INFINITE);
    // Wakes one waiting thread, or every one. Nothing happens when nobody waits; a wake-up
    // is not kept for a later waiter.
    void WakeOne();
    void WakeAll();

private:
    CONDITION_VARIABLE m_condition;
};
