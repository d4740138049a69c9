// CWinThread: a thread of the program as an object. Two kinds: a worker runs one function;
// a user-interface thread runs InitInstance, then its message loop (Run), then ExitInstance.
// Each running thread finds its own object through AfxGetThread; a thread that was not
// started through CWinThread (nor runs the application) has none.
#pragma once

#include "afx_cmdtarget.h"

class CWnd;

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    // A user-interface thread (derived classes override InitInstance and friends).
    CWinThread();
    // A worker that runs pfnThreadProc(pParam) and ends with its result.
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // Closes the thread handle.
    ~CWinThread() override;

    // Starts the thread. With CREATE_SUSPENDED in dwCreateFlags it waits for ResumeThread
    // before running any of its own code; its message queue already exists, so messages may
    // be posted to it at once. FALSE when the system refused the thread.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    // The creator sets these before CreateThread; once the thread runs they belong to it
    // (m_hThread and m_nThreadID are fixed by CreateThread and only read afterwards).
    CWnd* m_pMainWnd = nullptr;    // its closing ends this thread's message loop
    CWnd* m_pActiveWnd = nullptr;  // a window that stands in for the main window while active
    BOOL m_bAutoDelete = TRUE;     // delete this object when the thread ends
    HANDLE m_hThread = nullptr;    // owned; closed by the destructor
    DWORD m_nThreadID = 0;
    operator HANDLE() const { return m_hThread; }

    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    DWORD SuspendThread();
    DWORD ResumeThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Overridables ---------------------------------------------------------------------
    // Per-thread start-up; FALSE ends the thread at once (through ExitInstance).
    virtual BOOL InitInstance();
    // The message loop with idle processing; returns ExitInstance's result after WM_QUIT.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Idle processing, called with 0, 1, 2, ... while the queue is empty; TRUE asks for more.
    // Count 0 sends WM_IDLEUPDATECMDUI (wParam TRUE) to the main window, the active window
    // and every frame in the thread's list of idle frames (KvAddIdleFrame), hidden ones too,
    // so that delayed layouts and delayed shows run there; the visible ones' descendants
    // that have objects get it as well. Count 1 frees this thread's temporary window, menu
    // and GDI objects unless they are locked (AfxLockTempMaps).
    virtual BOOL OnIdle(LONG lCount);
    // Whether the message just handled should restart idle processing.
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // The thread's exit code: the wParam of WM_QUIT.
    virtual int ExitInstance();
    // A failure escaped a handler that the system called on this thread (a window procedure,
    // hook or other callback, see afx_entry_guard.h; pMsg is all zero when the entry had no
    // message). Shows it (a failed menu command, else an internal failure) and returns the
    // message's result: -1 for WM_CREATE, 0 otherwise (a WM_PAINT window is validated).
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // Messages of the system's own modal loops (dialog boxes, message boxes, menus) pass here
    // first; TRUE when handled.
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    virtual CWnd* GetMainWnd();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    MSG m_msgCur = {};                 // the message being handled by the loop
    LPVOID m_pThreadParams = nullptr;  // the worker's argument
    AFX_THREADPROC m_pfnThreadProc = nullptr;

protected:
    // Hands a message without a window to this thread's message map (ON_THREAD_MESSAGE).
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    POINT m_ptCursorLast = {};  // where the last mouse move was, for IsIdleMessage
    UINT m_nMsgLast = 0;
};

// Starts a worker running pfnThreadProc(pParam); null when the thread could not be made.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Starts a user-interface thread of the given CWinThread subclass (which must be DYNCREATE).
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread at once with nExitCode (its object deleted when bDelete and
// m_bAutoDelete are set); locals of the thread's functions are not destroyed.
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// Frees the calling thread's window maps and temporary objects; for threads that use
// windows without having been started through CWinThread. Called automatically when any
// thread ends.
void AFXAPI AfxTermThread();

CWinThread* AFXAPI AfxGetThread();

// Temporary objects (made by FromHandle for a handle that no object owns) belong to the
// calling thread and are freed at its next idle time. AfxLockTempMaps keeps them past idle
// time until the matching AfxUnlockTempMaps (locks nest); AfxUnlockTempMaps frees them when
// the last lock goes and bDeleteTemps is set, and returns whether it freed them.
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
// The clean-up call of threads that never reach idle time (workers that touch windows, menus,
// DCs or GDI objects): frees the calling thread's temporary objects now unless they are
// locked; TRUE when it freed them.
BOOL AFXAPI KvFreeTempObjects();
// Debug switch, for tests: a freed temporary object is destroyed, overwritten with 0xDD bytes
// and its memory kept until its thread ends, so that a pointer kept past its time fails
// loudly (its handle reads 0xDDDD..., a virtual call through it faults) instead of reaching
// another object. Returns the previous setting. Every test program turns it on.
BOOL AFXAPI KvPoisonFreedTemporaries(BOOL bPoison);

// The calling thread's list of idle frames: windows that OnIdle(0) visits besides the main
// and the active window, such as floating mini-frames, which are owned pop-ups and so no
// descendants of the main window. A frame adds itself once its window exists (adding twice
// keeps one entry); it leaves the list when its window is destroyed (CWnd::OnNcDestroy) or
// through KvRemoveIdleFrame. Only the frame's own thread calls these.
void AFXAPI KvAddIdleFrame(CWnd* pFrame);
void AFXAPI KvRemoveIdleFrame(CWnd* pFrame);
