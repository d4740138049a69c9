// Thd_Base: every thread of the system, with or without windows. It adds to the class
// library's thread object a start handshake (the creator learns whether the new thread's
// initialisation succeeded), registration in the thread registry under the top-level thread
// of its family, a name that exceptions raised on the thread carry into the exception log,
// and uniform handling of exceptions that escape the thread.
//
// Two branches derive from it: Thd_GUI (a message loop and windows) and Thd_Worker (one job,
// no windows). The program's main thread is the application object and is not a Thd_Base.
#pragma once

#include <afxwin.h>

#include <functional>

#include "classes/base/osc_sync.h"

class Thd_Base : public CWinThread {
public:
    // What WaitForDeath answers.
    enum WaitResult {
        Thd_Wait_Timeout = 0,  // the thread still runs after the time-out
        Thd_Wait_Failed = 2,   // the wait itself failed
        Thd_Wait_Ended = 3,    // the thread has ended (or never had a handle)
    };

    // A thread with a message loop (Thd_GUI).
    Thd_Base();
    // A thread that runs pfnThreadProc(pParam) (Thd_Worker).
    Thd_Base(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~Thd_Base() override;

    Thd_Base(const Thd_Base&) = delete;
    Thd_Base& operator=(const Thd_Base&) = delete;

    // Starts the thread and waits until its initialisation is over; TRUE when it succeeded.
    // A top-level thread heads a family of its own; any other joins the family of the calling
    // thread, which must itself be a Thd_Base (else Exc_Bad_Cast). A thread object that still
    // has a thread throws Exc_Invalid_State. FALSE when the system refused the thread (nothing
    // is registered then) or when its initialisation failed (it then deregisters and ends).
    // Set the name, m_bAutoDelete and whatever the thread needs before calling it; an owner
    // that will wait for the thread or reuse the object switches m_bAutoDelete off first.
    BOOL CreateThread(bool topLevel);
    // CreateThread joining the calling thread's family when the caller runs a Thd_Base, and
    // heading a family of its own otherwise (a helper started from the program's main thread
    // or from a thread of the platform).
    BOOL CreateThreadUnderCaller();

    // ---- Overridables -----------------------------------------------------------------
    // Subclasses prepare themselves first and call this last; it reports the start as
    // successful to the creator.
    BOOL InitInstance() override;
    // The message loop; an exception escaping it is shown, logged and deleted, and the thread
    // then ends through ExitInstance.
    int Run() override;
    // Timers, typing, mouse movement, socket notifications and the system's private messages
    // (WM_USER and above) never start idle processing.
    BOOL IsIdleMessage(MSG* pMsg) override;
    // Subclasses release their own resources first and return this. Wakes a creator still
    // waiting for the start and leaves the registry; a top-level thread first stops the rest
    // of its family.
    int ExitInstance() override;
    // Asks the thread to end soon. Called from other threads (also with the registry locked),
    // so it only signals: it must never block or wait for another thread.
    virtual void Stop() = 0;
    // Waits at most timeoutMs (INFINITE allowed) for the thread's end. On the end the handle
    // is closed and cleared, so the object may be created again. Throws Exc_Invalid_State when
    // called on the thread itself.
    virtual int WaitForDeath(DWORD timeoutMs);
    // WaitForDeath for a thread that may miss a stop (one that finds it busy inside a piece of
    // work that does not look at it): each time repeatMs pass without its end, again() (a
    // stop, never blocking) is called before waiting on. The caller stops it the first time.
    int WaitForDeathAskingAgain(DWORD timeoutMs, DWORD repeatMs, const std::function<void()>& again);

    // The registered thread that heads this thread's family (a top-level thread finds
    // itself), or null.
    Thd_Base* GetTopLevelThread() const;
    // The same for the calling thread: the thread that heads its family (the entry's window
    // thread for a worker started under it), or null when the caller runs no Thd_Base.
    static Thd_Base* GetCallerTopLevelThread();
    HANDLE GetTopLevelHandle() const { return m_hTopLevelThread; }

    // The name: set by the owner before creation, or by the thread itself (typically in its
    // InitInstance); a thread still unnamed when created is named after its class
    // ("class Thd_Request"). Other threads read it through GetName (the registry's search by
    // name), so both take the name lock.
    void SetName(const CString& name);
    CString GetName() const;

    // The calling thread's own name when it runs a Thd_Base, else "Main Thread". Only the
    // thread itself renames itself once it runs, so its own reads need no lock; the
    // reference stays valid until the thread renames itself. Every thread object installs
    // it as the source of the thread names that exceptions record (Exc_SetThreadNameSource).
    static const CString& GetCurrentThreadName();
    static const CString& GetMainThreadName();

protected:
    // Fixed by CreateThread before the thread runs and only read afterwards: the handle of the
    // family's top-level thread, INVALID_HANDLE_VALUE until created.
    HANDLE m_hTopLevelThread;
    // Set by the thread when its initialisation is over and again when it exits; the creator
    // waits for it. Auto-reset: the creator's wait consumes the signal.
    Osc_Event m_StartEvent;
    // Held by the creator for the whole of CreateThread and by the thread around its
    // deregistration, so a thread that fails or ends at once cannot leave the registry before
    // its creator has registered it and read the start result. Taken before the registry's
    // lock.
    Osc_CriticalSection m_CreateLock;
    // Written by the thread before it sets m_StartEvent, read by the creator after the wait.
    BOOL m_bStarted;

private:
    mutable Osc_CriticalSection m_NameLock;  // taken after every other lock
    CString m_strName OSC_GUARDED_BY(m_NameLock);
};
