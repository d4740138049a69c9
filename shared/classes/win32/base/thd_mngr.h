// Thd_Manager: the process's one registry of live threads (every Thd_Base). Threads are found
// by name or handle, counted and listed; when the top-level thread of a family ends, the rest
// of the family is stopped; and the main thread waits here until no thread is left, which is
// how the program ends.
//
// A thread leaves the registry from its ExitInstance, and still runs after that: its object
// may delete itself (with whatever it owns), its thread state and COM apartment go, the
// system's thread-detach work runs. The manager keeps a handle of each thread that left and
// the end of the wait waits for those to end too, so that the program's end (its static
// objects, Winsock's clean-up, the process's exit) never runs under a thread still ending.
#pragma once

#include <afxwin.h>

#include <atomic>
#include <functional>
#include <vector>

#include "classes/base/gfcdynar.h"
#include "classes/base/osc_sync.h"

class Thd_Base;

class Thd_Manager {
public:
    // How long the end of a top-level thread waits for the rest of its family, all together,
    // before terminating those still running.
    static constexpr DWORD kFamilyStopWaitMs = 10000;
    // How long the wait until no thread is left gives the threads that left the registry, all
    // together, to end (even when the wait itself has no time-out).
    static constexpr DWORD kLeavingThreadsWaitMs = 10000;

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
    // A walk by index sees a registry that may change between the calls, and a pointer it
    // returns may be deleted by its thread at any moment: for a thread's data use ForEach or
    // WithThreadNamed.
    int GetCount() const;
    Thd_Base* GetAt(int index) const;
    // Runs visit on each registered thread, oldest first, under the registry's lock: no
    // thread leaves the registry meanwhile, so none deletes itself under the visit. The visit
    // copies what it needs; it must not wait for another thread (nor send one a message).
    void ForEach(const std::function<void(Thd_Base& thread)>& visit) const;
    // The same for the thread FindByName would find; false when there is none.
    bool WithThreadNamed(const CString& name, const std::function<void(Thd_Base& thread)>& visit);
    // Blocks until the registry has been emptied since the last thread was added (at once
    // when that already happened), until that last removal is complete, and then until the
    // threads that left the registry have ended, for at most kLeavingThreadsWaitMs (a thread
    // still ending then is kept for the next wait). With a time-out: FALSE when it passed
    // before the registry was emptied; the threads' ends share what is left of it.
    BOOL WaitUntilNoneLeft(DWORD timeoutMs = INFINITE);
    // The same in two parts, for a caller that does something between its slices of the
    // first: WaitUntilEmpty is TRUE once the registry has been emptied since the last thread
    // was added (and takes that signal, as the whole wait does), FALSE when the time-out
    // passed first; after it, WaitForThreadsThatLeft waits for the threads that left to end,
    // for at most waitMs: TRUE when every one has ended; FALSE when some still run, and the
    // next wait waits for those again (the program's end waits until none is left).
    BOOL WaitUntilEmpty(DWORD timeoutMs);
    BOOL WaitForThreadsThatLeft(DWORD waitMs = kLeavingThreadsWaitMs);
    // The ids of the threads that left the registry and were not seen ending yet, separated
    // by ", " (empty when none is).
    CString DescribeThreadsThatLeft() const;
    // The threads registered now, oldest first, each as "name (thread id)", separated by ", "
    // (empty when none is): what a program that does not end tells of what keeps it.
    CString DescribeThreads() const;

    // For tests that must not wait the full family stop wait; returns the previous value.
    DWORD SetFamilyStopWait(DWORD waitMs);

private:
    // Stops the other members of the family headed by `head`; m_Lock, which the caller holds
    // once, is released while waiting and held again when it returns or throws. Throws
    // Exc_Runtime_Error when the wait fails.
    void StopFamily(Thd_Base* head) OSC_REQUIRES(m_Lock);
    // Drops the thread and signals when none is left. A copy of its handle is kept among the
    // leaving threads.
    void Erase(Thd_Base* thread) OSC_REQUIRES(m_Lock);
    // Keeps a copy of the handle of a thread that leaves the registry; the copies of threads
    // that have ended meanwhile are closed.
    void KeepLeaving(const Thd_Base& thread) OSC_REQUIRES(m_Lock);
    int IndexOfLocked(Thd_Base* thread) const OSC_REQUIRES(m_Lock);

    // A thread that left the registry: a copy of its handle (owned) and its id.
    struct Leaving {
        HANDLE handle;
        DWORD threadId;
    };

    Osc_Event m_AllGone;                // set when the last thread leaves; reset by Add
    mutable Osc_CriticalSection m_Lock; // recursive
    Gfc_DynArray<Thd_Base*> m_Threads OSC_GUARDED_BY(m_Lock);  // in order of registration; not owned
    std::vector<Leaving> m_Leaving OSC_GUARDED_BY(m_Lock);  // the threads that left, in order
    std::atomic<DWORD> m_FamilyStopWaitMs;  // read by ending top-level threads
};
