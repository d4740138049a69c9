/*
 * Registers, withdraws and looks up users at a directory server through one COM directory object
 * shared by the whole process. Initialize binds that object and connects the instance's sink to
 * it; Register and Resolve then make fresh user and server objects, start a request and keep its
 * id. A request that cannot start is answered by a posted message with id 0. One lock guards the
 * shared object and the instances' fields, and nested calls take it again while holding it. The
 * last instance destroyed shuts the directory down.
 */
#include "classes/win32/services/osc_ils.h"

#include <cstring>

#include "classes/base/exc_application.h"
#include "classes/base/exc_application.h"
#include "classes/win32/services/osc_ils_messages.h"
#include "classes/win32/services/osc_ils_notify.h"
#include "classes/win32/services/osc_ils_shared.h"
#include "classes/base/osc_sync.h"

const char* const Osc_Ils_Services::kApplicationId = "applications/morvenhal";

namespace {

// Shared by all instances (the count is interlocked).
IIlsMain* s_pIlsMain OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
// Counts every constructed object, initialised or not; the destructor that brings it to 0 closes
// the shared directory object.
LONG s_cInstances = 0;

// A BSTR made from an ANSI text, freed with the object.
class Osc_Bstr {
public:
    explicit Osc_Bstr(const char* lpsz) {
        // The count includes the terminating zero, which SysAllocStringLen adds by itself: for
        // "abc" cch is 4, 3 characters are asked for and the second pass writes 4. Without memory
        // m_bstr stays null.
        const int cch = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, nullptr, 0);
        m_bstr = ::SysAllocStringLen(nullptr, cch > 0 ? cch - 1 : 0);
        if (m_bstr && cch > 0) ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, m_bstr, cch);
    }
    ~Osc_Bstr() { ::SysFreeString(m_bstr); }
    Osc_Bstr(const Osc_Bstr&) = delete;
    Osc_Bstr& operator=(const Osc_Bstr&) = delete;
    operator BSTR() const { return m_bstr; }

private:
    BSTR m_bstr;
};

// The name the running program goes by: its file name without folder and extension. Stands
// in for the application name of the class library's application object, which the
// directory only keeps as information.
CString CurrentApplicationName() {
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    CString strName = szPath;
    const int nSlash = strName.ReverseFind('\\');
    if (nSlash >= 0) strName = strName.Mid(nSlash + 1);
    const int nDot = strName.ReverseFind('.');
    // Above 0, not from 0, so a name that starts with its only dot is not emptied;
    // "C:\Apps\Phone.v2.exe" gives "Phone.v2".
    if (nDot > 0) strName = strName.Left(nDot);
    return strName;
}

}  // namespace

Osc_CriticalSection& Osc_Ils_DirectoryLock() {
    // Never destroyed: directory objects of threads that end late still take it.
    static Osc_CriticalSection* const lock = new Osc_CriticalSection;
    return *lock;
}

Osc_Ils_Services::Osc_Ils_Services() { ::InterlockedIncrement(&s_cInstances); }

CString Osc_Ils_Services::GetAddress() const {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    return m_strAddress;
}

void Osc_Ils_Services::SetTimeout(DWORD dwSeconds) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    m_dwTimeout = dwSeconds;
}

Osc_Ils_Services::~Osc_Ils_Services() {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    UnadviseSink(m_pIlsConnectionPoint, m_pIlsNotify);
    UnadviseSink(m_pUserConnectionPoint, m_pUserNotify);
    if (m_pUser) {
        m_pUser->Release();
        m_pUser = nullptr;
    }
    if (m_pServer) {
        m_pServer->Release();
        m_pServer = nullptr;
    }
    // The lock is held from the count to the cleared pointer, so an instance made meanwhile waits
    // in Initialize and then binds a new directory object.
    if (::InterlockedDecrement(&s_cInstances) < 1 && s_pIlsMain) {
        s_pIlsMain->Uninitialize();
        s_pIlsMain->Release();
        s_pIlsMain = nullptr;
        ::CoUninitialize();
    }
    m_wndNotify.DestroyWindow();
}

void Osc_Ils_Services::OnRegisterResult(ULONG, HRESULT) {}
void Osc_Ils_Services::OnUnregisterResult(ULONG, HRESULT) {}
void Osc_Ils_Services::OnResolveResult(ULONG, HRESULT) {}

template <class Sink>
void Osc_Ils_Services::AdviseSink(IUnknown* pObject, REFIID iid, HWND hWnd, IConnectionPoint*& pPoint,
                                  Sink*& pSink) {
    IConnectionPointContainer* pContainer = nullptr;
    if (FAILED(pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer))) ||
        !pContainer)
        return;
    IConnectionPoint* pFound = nullptr;
    if (SUCCEEDED(pContainer->FindConnectionPoint(iid, &pFound)) && pFound) {
        Sink* pNew = new Sink(hWnd);
        pNew->AddRef();  // ours, so that a refused Advise frees the sink
        DWORD dwCookie = 0;
        if (SUCCEEDED(pFound->Advise(pNew, &dwCookie))) {
            pNew->SetCookie(dwCookie);
            // The reference from FindConnectionPoint passes to pPoint here; the refused case gives
            // it back instead.
            pPoint = pFound;
            pSink = pNew;
        } else {
            pNew->Release();
            pFound->Release();
        }
    }
    pContainer->Release();
}

template <class Sink>
void Osc_Ils_Services::UnadviseSink(IConnectionPoint*& pPoint, Sink*& pSink) {
    // Both pointers are cleared with the release, so a second call does nothing; a pair that was
    // never advised is skipped the same way.
    if (pPoint && pSink && SUCCEEDED(pPoint->Unadvise(pSink->GetCookie()))) {
        pSink->Release();
        pSink = nullptr;
        pPoint->Release();
        pPoint = nullptr;
    }
}

void Osc_Ils_Services::Initialize() {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    // The flag is set only at the end, so after a throw the next call tries again; a window
    // already made is kept and not made twice.
    if (m_bInitialized) return;
    if (!m_wndNotify.GetSafeHwnd()) m_wndNotify.Create(this);
    if (!s_pIlsMain) {
        ::CoInitialize(nullptr);
        const HRESULT hr = ::CoCreateInstance(CLSID_IlsDirectory, nullptr,
                                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                              IID_IIlsMain, reinterpret_cast<void**>(&s_pIlsMain));
        // Each failure undoes the steps before it in reverse order, so the next call finds a null
        // pointer and starts afresh.
        if (FAILED(hr) || !s_pIlsMain) {
            s_pIlsMain = nullptr;
            ::CoUninitialize();
            EXC_THROW(new Exc_Application(CString("Location Services Creation failed.")));
        }
        if (FAILED(s_pIlsMain->Initialize())) {
            s_pIlsMain->Release();
            s_pIlsMain = nullptr;
            ::CoUninitialize();
            EXC_THROW(new Exc_Application(CString("Location Services Initialization failed.")));
        }
    }
    // Every instance advises its own sink on the one directory object: each look-up result
    // reaches every instance's window, whose request-id check picks the one that asked.
    // Without a sink the object simply gets no look-up results.
    if (!m_pIlsNotify)
        AdviseSink(s_pIlsMain, IID_IIlsNotify, m_wndNotify.GetSafeHwnd(), m_pIlsConnectionPoint, m_pIlsNotify);
    m_bInitialized = true;
}

int Osc_Ils_Services::SetServer(const CString& strServer) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    // The old server object is dropped even if no new one can be made, so m_pServer never names a
    // former server.
    if (m_pServer) {
        m_pServer->Release();
        m_pServer = nullptr;
    }
    if (!s_pIlsMain) return -1;
    if (FAILED(s_pIlsMain->CreateServer(Osc_Bstr(strServer), &m_pServer)) || !m_pServer) {
        m_pServer = nullptr;
        return -1;
    }
    return FAILED(m_pServer->SetAuthenticationMethod(ILS_AUTH_CONFIGURED)) ? -1 : 0;
}

int Osc_Ils_Services::CreateUser(const CString& strName, CString& strUserId) {
    MakeUserId(strName, strUserId);
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    if (m_pUser) {
        // The sink hangs on the old user's connection point and must leave before that user is
        // released.
        UnadviseSink(m_pUserConnectionPoint, m_pUserNotify);
        m_pUser->Release();
        m_pUser = nullptr;
    }
    if (!s_pIlsMain) return -1;
    if (FAILED(s_pIlsMain->CreateUser(Osc_Bstr(strUserId), Osc_Bstr(CurrentApplicationName()), &m_pUser)) ||
        !m_pUser) {
        m_pUser = nullptr;
        return -1;
    }
    AdviseSink(m_pUser, IID_IIlsUserNotify, m_wndNotify.GetSafeHwnd(), m_pUserConnectionPoint, m_pUserNotify);
    bool bOk = m_pUserNotify != nullptr;
    // The call stands left of &&, so every attribute is attempted even after a failure; a single
    // failure makes the answer -1.
    bOk = SUCCEEDED(m_pUser->SetStandardAttribute(ILS_ATTR_DISPLAY_NAME, Osc_Bstr(strUserId))) && bOk;
    // The look-ups of other PCs ask for this application id.
    bOk = SUCCEEDED(m_pUser->SetStandardAttribute(ILS_ATTR_APP_ID, Osc_Bstr(kApplicationId))) && bOk;
    bOk = SUCCEEDED(m_pUser->SetVisible(m_bVisible ? TRUE : FALSE)) && bOk;
    return bOk ? 0 : -1;
}

// Posted, not sent: the failure is handled from the window's message loop, not inside Register or
// Resolve. The 0 is the request id.
void Osc_Ils_Services::PostFailure(UINT message, HRESULT hResult) {
    ::PostMessageA(m_wndNotify.GetSafeHwnd(), message, 0, Osc_Ils_ResultParam(hResult));
}

ULONG Osc_Ils_Services::Register(const CString& strName, const CString& strServer) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    // Throws when the directory cannot be bound; no failure message is posted then.
    Initialize();
    CString strUserId;
    ULONG uReqID = 0;
    // The chain stops at its first failure, so m_pUser and m_pServer are set by the time they are
    // used.
    if (CreateUser(strName, strUserId) == 0 && SetServer(strServer) == 0 &&
        SUCCEEDED(m_pServer->SetTimeout(m_dwTimeout)) && SUCCEEDED(m_pUser->Register(m_pServer, &uReqID))) {
        m_uRegisterReqID = uReqID;
        return uReqID;
    }
    // Reported on the registration's own path: request id 0 is the registration's now.
    m_uRegisterReqID = 0;
    PostFailure(OSC_ILS_WM_REGISTRATION_RESULT, kRegisterNotStarted);
    return 0;
}

long Osc_Ils_Services::Unregister() {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    if (!m_pUser) return -1;
    // States 2 and 3, registering and unregistering, do not end here, so a request is sent for
    // them too.
    if (GetUserState() == kUserNotRegistered) return 0;
    ULONG uReqID = 0;
    if (FAILED(m_pUser->Unregister(&uReqID))) return -1;
    m_uUnregisterReqID = uReqID;
    m_bUnregisterPending = true;
    return static_cast<long>(uReqID);
}

ULONG Osc_Ils_Services::Resolve(const CString& strName, const CString& strServer) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    Initialize();
    CString strUserId;
    ULONG uReqID = 0;
    // An empty server or user name ends the chain without a request and is reported like a refused
    // call.
    if (!strServer.IsEmpty() && SetServer(strServer) == 0 && !strName.IsEmpty() &&
        CreateUser(strName, strUserId) == 0 && SUCCEEDED(m_pServer->SetTimeout(m_dwTimeout)) &&
        SUCCEEDED(s_pIlsMain->GetUser(m_pServer, Osc_Bstr(strUserId), Osc_Bstr(CurrentApplicationName()),
                                      Osc_Bstr(kApplicationId), nullptr, nullptr, &uReqID))) {
        m_uResolveReqID = uReqID;
        return uReqID;
    }
    // Request id 0 is the look-up's now, so the failure reaches OnResolveResult even after
    // an earlier look-up.
    m_uResolveReqID = 0;
    PostFailure(OSC_ILS_WM_RESOLVE_FAILED, kResolveNotStarted);
    return 0;
}

int Osc_Ils_Services::CancelRequest(ULONG uReqID) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    return s_pIlsMain && SUCCEEDED(s_pIlsMain->Abort(uReqID)) ? 0 : -1;
}

void Osc_Ils_Services::SetVisible(bool bVisible) {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    // Kept as well, because CreateUser applies it to each later user object.
    m_bVisible = bVisible;
    if (m_pUser) m_pUser->SetVisible(bVisible ? TRUE : FALSE);
}

int Osc_Ils_Services::GetUserState() {
    Osc_Lock lock(Osc_Ils_DirectoryLock());
    Initialize();
    ULONG ulState = ILS_USER_NOT_REGISTERED;
    if (!m_pUser || FAILED(m_pUser->GetState(&ulState))) return kUserNotRegistered;
    // Any state outside 1 to 3 is mapped to 4, so callers see no other values: 0 and 7 both give
    // 4.
    return ulState >= 1 && ulState <= 3 ? static_cast<int>(ulState) : kUserNotRegistered;
}

void Osc_Ils_Services::MakeUserId(const CString& strName, CString& strUserId) {
    CString strId = strName;
    if (!strId.IsEmpty()) {
        const TCHAR chFirst = strId[0];
        if (chFirst == '.' || chFirst == '@') strId = "_" + strId;
        // Read after the prefix is in place: "." becomes "_." and then "_._".
        const TCHAR chLast = strId[strId.GetLength() - 1];
        if (chLast == '.' || chLast == '@') strId += '_';
    }
    for (int i = 0; i < strId.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strId[i]);
        // Inner dots and @ stay, so "ann lee@home" becomes "ann_lee@home". strchr would also find
        // the terminating zero of its list, so 0 is ruled out first.
        if ((ch >= 1 && ch <= 31) || ch == ' ' || ch >= 127 || (ch != 0 && std::strchr("\"%()*+,:;<=>?[\\]", ch)))
            strId.SetAt(i, '_');
    }
    strUserId = strId;
}
