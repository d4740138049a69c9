#include "classes/win32/base/thd_base.h"

#include <cxxabi.h>
#include <stdlib.h>

#include <typeinfo>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/base/thd_mngr.h"

namespace {

// The default name of a thread: the word class, a blank and the name of its class.
CString ClassNameOf(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    CString name("class ");
    name += (status == 0 && readable) ? readable : type.name();
    free(readable);
    return name;
}

// The socket layer's notification message to its hidden window.
const UINT kSocketNotifyMessage = 0x0373;

// Exceptions learn the names of the framework's threads from the framework. Installed by
// every thread object before its thread can run, so no exception raised on one of them
// misses its name; installing again changes nothing.
void InstallThreadNames() { Exc_SetThreadNameSource(&Thd_Base::GetCurrentThreadName); }

}  // namespace

Thd_Base::Thd_Base() : m_hTopLevelThread(INVALID_HANDLE_VALUE), m_StartEvent(FALSE, FALSE), m_bStarted(FALSE) {
    InstallThreadNames();
}

Thd_Base::Thd_Base(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : CWinThread(pfnThreadProc, pParam),
      m_hTopLevelThread(INVALID_HANDLE_VALUE),
      m_StartEvent(FALSE, FALSE),
      m_bStarted(FALSE) {
    InstallThreadNames();
}

Thd_Base::~Thd_Base() = default;

const CString& Thd_Base::GetMainThreadName() { return Exc_MainThreadName(); }

// Without the name lock: only the thread itself renames itself once it runs.
const CString& Thd_Base::GetCurrentThreadName() OSC_NO_THREAD_SAFETY_ANALYSIS {
    if (const Thd_Base* self = dynamic_cast<const Thd_Base*>(AfxGetThread())) return self->m_strName;
    return GetMainThreadName();
}

void Thd_Base::SetName(const CString& name) {
    Osc_Lock lock(m_NameLock);
    m_strName = name;
}

CString Thd_Base::GetName() const {
    Osc_Lock lock(m_NameLock);
    return m_strName;
}

BOOL Thd_Base::CreateThread(bool topLevel) {
    if (m_hThread) EXC_THROW(new Exc_Invalid_State("Thd_Base::CreateThread()", "m_hThread!=0"));
    const Thd_Base* creator = nullptr;
    if (!topLevel) {
        creator = dynamic_cast<const Thd_Base*>(AfxGetThread());
        if (!creator) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Thd_Base *", "CWinThread *"));
    }
    m_StartEvent.ResetEvent();
    m_bStarted = FALSE;

    // Held until the start result is read: the thread cannot deregister (and an object that
    // deletes itself cannot go) before that.
    Osc_Lock createLock(m_CreateLock);
    if (!CWinThread::CreateThread(CREATE_SUSPENDED)) return FALSE;
    {
        Osc_Lock nameLock(m_NameLock);
        if (m_strName.IsEmpty()) m_strName = ClassNameOf(typeid(*this));
    }
    m_hTopLevelThread = topLevel ? m_hThread : creator->m_hTopLevelThread;
    Thd_Manager::Instance().Add(this);
    ResumeThread();
    ::WaitForSingleObject(m_StartEvent, INFINITE);
    const BOOL started = m_bStarted;
    return started;
}

BOOL Thd_Base::CreateThreadUnderCaller() {
    const bool callerIsOurs = dynamic_cast<const Thd_Base*>(AfxGetThread()) != nullptr;
    return CreateThread(!callerIsOurs);
}

BOOL Thd_Base::InitInstance() {
    m_bStarted = TRUE;
    m_StartEvent.SetEvent();
    return TRUE;
}

int Thd_Base::Run() {
    try {
        return CWinThread::Run();
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
    }
    // The loop is over; the thread still has to signal and leave the registry.
    try {
        return ExitInstance();
    } catch (CException* e) {
        // An override that throws (perhaps it threw inside the loop too): the thread leaves
        // the registry all the same, as a worker does.
        EXC_REPORT_AND_END(e, 0);
    }
    try {
        Thd_Base::ExitInstance();
    } catch (CException* e) {
        EXC_REPORT_AND_END(e, 0);
    }
    return 0;
}

BOOL Thd_Base::IsIdleMessage(MSG* pMsg) {
    if (!CWinThread::IsIdleMessage(pMsg)) return FALSE;
    switch (pMsg->message) {
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case kSocketNotifyMessage:
        return FALSE;
    default:
        return pMsg->message < WM_USER;
    }
}

int Thd_Base::ExitInstance() {
    if (!m_hThread) EXC_THROW(new Exc_Invalid_State("Thd_Base::ExitInstance()", "m_hThread==0"));
    int result;
    try {
        result = CWinThread::ExitInstance();
    } catch (CException* e) {
        EXC_END(e);
        result = -1;
    }
    // A creator still waiting in CreateThread wakes and reads that the start failed.
    m_StartEvent.SetEvent();
    Osc_Lock createLock(m_CreateLock);
    Thd_Manager::Instance().Remove(this);
    return result;
}

int Thd_Base::WaitForDeath(DWORD timeoutMs) {
    if (m_hThread == nullptr || m_hThread == INVALID_HANDLE_VALUE) return Thd_Wait_Ended;
    if (AfxGetThread() == this) EXC_THROW(new Exc_Invalid_State("Thd_Base", "Thread is waiting for itself to die"));
    switch (::WaitForSingleObject(m_hThread, timeoutMs)) {
    case WAIT_OBJECT_0:
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        return Thd_Wait_Ended;
    case WAIT_TIMEOUT:
        return Thd_Wait_Timeout;
    default:
        return Thd_Wait_Failed;
    }
}

int Thd_Base::WaitForDeathAskingAgain(DWORD timeoutMs, DWORD repeatMs, const std::function<void()>& again) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD wait = repeatMs;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = ::GetTickCount() - start;
            const DWORD left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
            if (left < wait) wait = left;
        }
        const int result = WaitForDeath(wait);
        if (result != Thd_Wait_Timeout) return result;
        if (timeoutMs != INFINITE && ::GetTickCount() - start >= timeoutMs) return Thd_Wait_Timeout;
        again();
    }
}

Thd_Base* Thd_Base::GetTopLevelThread() const { return Thd_Manager::Instance().FindByHandle(m_hTopLevelThread); }

Thd_Base* Thd_Base::GetCallerTopLevelThread() {
    const Thd_Base* caller = dynamic_cast<const Thd_Base*>(AfxGetThread());
    return caller ? caller->GetTopLevelThread() : nullptr;
}
