// CWinThread: creating the thread, its start-up handshake and its end.
#include <process.h>
#include "afx_entry_guard.h"
#include "kv_scoped_handle.h"
#include "thread_state.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Shared by the creator and the new thread during CreateThread.
struct ThreadStartup {
    CWinThread* pThread;
    HANDLE hEventReady;  // set by the new thread once its state and message queue exist
    HANDLE hEventGo;     // set by the creator; the new thread then runs its own code, and closes it
};

// The calling thread is over with its object: the object goes (when it deletes itself)
// and so does the thread's state with its maps and temporary objects.
void EndCurrentThread(BOOL bDelete) {
    AfxOleTerm();
    KvThreadState* state = KvPeekThreadState();
    if (state && state->pCurrentThread) {
        CWinThread* pThread = state->pCurrentThread;
        state->pCurrentThread = nullptr;
        if (bDelete) pThread->Delete();
    }
    KvFreeThreadState();
}

// A failure thrown out of InitInstance counts as a failed start: it is shown and the thread
// still ends through ExitInstance, so whoever waits for the start hears of it.
BOOL InitInstanceReportingFailures(CWinThread* pThread) {
    try {
        return pThread->InitInstance();
    } catch (CException* e) {
        e->ReportError(MB_ICONSTOP);
        e->Delete();
        return FALSE;
    }
}

// The thread's own code: its worker function, or InitInstance, Run and ExitInstance.
UINT RunThreadCode(CWinThread* pThread) {
    if (pThread->m_pfnThreadProc) return pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    if (!InitInstanceReportingFailures(pThread)) return static_cast<UINT>(pThread->ExitInstance());
    return static_cast<UINT>(pThread->Run());
}

unsigned __stdcall ThreadEntry(void* pParam) {
    return KvGuardThreadProc(1, [&] {
        ThreadStartup* startup = static_cast<ThreadStartup*>(pParam);
        CWinThread* pThread = startup->pThread;
        KvScopedHandle go(startup->hEventGo);

        KvThreadState* state = KvGetThreadState();
        state->pCurrentThread = pThread;
        // Make the message queue now, so that messages posted before the thread runs its own
        // code (also while it is suspended) are kept.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        KvHookMessageFilter(state);

        ::SetEvent(startup->hEventReady);  // startup is gone after this
        ::WaitForSingleObject(go.Get(), INFINITE);
        go.Reset();

        // A failure that escapes the thread's own code is reported and ends the thread with
        // exit code 1; the thread still ends through the usual clean-up.
        const unsigned nResult = KvGuardThreadProc(1, [&] { return RunThreadCode(pThread); });
        EndCurrentThread(TRUE);
        return nResult;
    });
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc) {}

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
    KvThreadState* state = KvPeekThreadState();
    if (state && state->pCurrentThread == this) state->pCurrentThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    const KvScopedHandle ready(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    KvScopedHandle go(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!ready || !go) return FALSE;
    ThreadStartup startup = {this, ready.Get(), go.Get()};

    unsigned nThreadID = 0;
    HANDLE hThread = reinterpret_cast<HANDLE>(
        _beginthreadex(lpSecurityAttrs, nStackSize, ThreadEntry, &startup, CREATE_SUSPENDED, &nThreadID));
    if (!hThread) return FALSE;
    m_hThread = hThread;
    m_nThreadID = nThreadID;
    // The running thread owns the go signal from here on.
    const HANDLE hEventGo = go.Release();

    ::ResumeThread(hThread);
    ::WaitForSingleObject(ready.Get(), INFINITE);
    // The thread now waits for the go signal: suspend it there when asked, so that it runs
    // none of its own code before ResumeThread.
    if (dwCreateFlags & CREATE_SUSPENDED) ::SuspendThread(hThread);
    ::SetEvent(hEventGo);
    return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AFXAPI AfxGetThread() {
    KvThreadState* state = KvPeekThreadState();
    return state ? state->pCurrentThread : nullptr;
}

namespace {

CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThread) return nullptr;
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->Delete();
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

}  // namespace

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
    CWinThread* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
    EndCurrentThread(bDelete);
    _endthreadex(nExitCode);
    for (;;) {
    }
}

void AFXAPI AfxTermThread() { KvFreeThreadState(); }
