// Thd_Manager: the process's one registry of live threads (every Thd_Base). Threads are found
// by name or handle, counted and listed; when the top-level thread of a family ends, the rest
// of the family is stopped; and the main thread waits here until no thread is left, which is
// how the program ends.
#pragma once

#include <afxwin.h>

#include <atomic>

#include "classes/base/gfcdynar.h"
#include "classes/base/osc_sync.h"

class Thd_Base;

class Thd_Manager {
public:
    // How long the end of a top-level thread waits for the rest of its family, all together,
    // before terminating those still running.
    static constexpr DWORD kFamilyStopWaitMs = 10000;

    Thd_Manager();
    virtual ~Thd_Manager();

    Thd_Manager(const Thd_Manager&) = delete;
    Thd_Manager& operator=(const Thd_Manager&) = delete;

    // The process's registry, made before the first thread is created.
    static Thd_Manager& Instance();

    // Appends the thread and takes back the all-gone signal. Called by Thd_Base::CreateThread
    // while the new thread is still suspended.
    void Add(Thd_Base* thread);
    // Called by Thd_Base::ExitInstance on the ending thread. When the thread heads its family,
    // every other member gets Stop (newest first) and is awaited for up to the family stop
    // wait; the ones still running then are terminated with exit code 1 and dropped. The
    // ending thread leaves the registry in every case, also when the family wait fails
    // (Exc_Runtime_Error, thrown after it left). False when the thread was not registered.
    bool Remove(Thd_Base* thread);
    // The most recently registered thread whose name equals the text ignoring case, or null.
    Thd_Base* FindByName(const CString& name);
    // Position of the thread, searching from the newest; -1 when absent.
    int IndexOf(Thd_Base* thread);
    // The most recently registered thread with this handle, or null.
    Thd_Base* FindByHandle(HANDLE hThread);
    // A walk by index sees a registry that may change between the calls.
    int GetCount() const;
    Thd_Base* GetAt(int index) const;
    // Blocks until the registry has been emptied since the last thread was added (at once
    // when that already happened), and until that last removal is complete. With a time-out:
    // FALSE when it passed first.
    BOOL WaitUntilNoneLeft(DWORD timeoutMs = INFINITE);

    // For tests that must not wait the full family stop wait; returns the previous value.
    DWORD SetFamilyStopWait(DWORD waitMs);

private:
    // Stops the other members of the family headed by `head`; m_Lock, which the caller holds
    // once, is released while waiting and held again when it returns or throws. Throws
    // Exc_Runtime_Error when the wait fails.
    void StopFamily(Thd_Base* head) OSC_REQUIRES(m_Lock);
    // Drops the thread and signals when none is left.
    void Erase(Thd_Base* thread) OSC_REQUIRES(m_Lock);
    int IndexOfLocked(Thd_Base* thread) const OSC_REQUIRES(m_Lock);

    Osc_Event m_AllGone;                // set when the last thread leaves; reset by Add
    mutable Osc_CriticalSection m_Lock; // recursive
    Gfc_DynArray<Thd_Base*> m_Threads OSC_GUARDED_BY(m_Lock);  // in order of registration; not owned
    std::atomic<DWORD> m_FamilyStopWaitMs;  // read by ending top-level threads
};
