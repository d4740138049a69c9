// Osc_Ils_Services: the system's client of an Internet directory server. An answering PC
// registers its user so that others find its current address; a calling PC looks the other
// user up. The directory client itself is a COM component (ils_directory.h), bound when
// first needed. Every operation starts a request and returns its id; the result arrives later
// as a message to the object's hidden window, which hands it to one of the three result
// operations that subclasses override, on the thread that called Initialize (its message
// loop must run).
#pragma once

#include <afx.h>

#include "classes/base/osc_sync.h"
#include "classes/win32/services/osc_ils_shared.h"
#include "classes/win32/services/osc_ils_window.h"
#include "ils_directory.h"

class CIlsNotify;
class CIlsUserNotify;

class Osc_Ils_Services {
public:
    // The failures this client posts itself when it cannot start a request (the component's
    // own results are other codes).
    static constexpr HRESULT kRegisterNotStarted = static_cast<HRESULT>(0x8100000BL);
    static constexpr HRESULT kResolveNotStarted = static_cast<HRESULT>(0x81000002L);
    // The application id under which users register and are looked up.
    static const char* const kApplicationId;
    // GetUserState's answer for a user that is not registered (1 to 3 are the component's
    // registered, registering and unregistering).
    enum { kUserNotRegistered = 4 };

    Osc_Ils_Services();
    // A registered user is not unregistered here: callers unregister first.
    virtual ~Osc_Ils_Services();

    // Results, on the window's thread. Result 0 is success.
    virtual void OnRegisterResult(ULONG uReqID, HRESULT hResult);
    virtual void OnUnregisterResult(ULONG uReqID, HRESULT hResult);
    virtual void OnResolveResult(ULONG uReqID, HRESULT hResult);

    // Makes the window and binds the component; throws Exc_Application when the component
    // cannot be created or initialised. Register, Resolve and GetUserState call it first.
    void Initialize();
    // A new server object for the name ("host" or "host:port"): 0, or -1.
    int SetServer(const CString& strServer);
    // A new user object for the name, its id in strUserId: 0, or -1.
    int CreateUser(const CString& strName, CString& strUserId);
    // The registration's request id, or 0 when it could not start (then a registration
    // result with request id 0 and kRegisterNotStarted is posted).
    ULONG Register(const CString& strName, const CString& strServer);
    // The unregistration's request id; 0 when the user is not registered; -1 when there is no
    // user or the request could not start.
    long Unregister();
    // The look-up's request id, or 0 when it could not start (then a look-up failure with
    // request id 0 and kResolveNotStarted is posted).
    ULONG Resolve(const CString& strName, const CString& strServer);
    // 0 when the component accepts the cancellation, else -1. The cancelled request reports
    // no result.
    static int CancelRequest(ULONG uReqID);

    // The address of the user found by the last look-up.
    CString GetAddress() const;
    // Seconds each following request may take.
    void SetTimeout(DWORD dwSeconds);
    // Whether the registered user may be listed; applied at once to an existing user.
    void SetVisible(bool bVisible);
    // 1 registered, 2 registering, 3 unregistering, kUserNotRegistered otherwise.
    int GetUserState();

    // The user id for a name: "_" in front of a leading "." or "@", "_" after a trailing
    // one, and "_" for every control character, space, one of "%()*+,:;<=>?[\] and every
    // character from 127 up.
    static void MakeUserId(const CString& strName, CString& strUserId);

protected:
    // The hidden window (null before Initialize).
    HWND GetWindowHandle() const { return m_wndNotify.GetSafeHwnd(); }

private:
    friend class IlsWindow;

    Osc_Ils_Services(const Osc_Ils_Services&) = delete;
    Osc_Ils_Services& operator=(const Osc_Ils_Services&) = delete;

    // Advises a new sink on the object's connection point for iid; the point and the sink
    // are kept only when every step succeeded.
    template <class Sink>
    static void AdviseSink(IUnknown* pObject, REFIID iid, HWND hWnd, IConnectionPoint*& pPoint, Sink*& pSink);
    template <class Sink>
    static void UnadviseSink(IConnectionPoint*& pPoint, Sink*& pSink);
    void PostFailure(UINT message, HRESULT hResult);

    IlsWindow m_wndNotify;
    // Set by Unregister, cleared when the unregistration's result is handled. Guarded, like
    // every field below, by the process-wide directory lock.
    bool m_bUnregisterPending OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = false;
    bool m_bInitialized OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = false;
    IConnectionPoint* m_pIlsConnectionPoint OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    IConnectionPoint* m_pUserConnectionPoint OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    IIlsServer* m_pServer OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    IIlsUser* m_pUser OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    CIlsNotify* m_pIlsNotify OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    CIlsUserNotify* m_pUserNotify OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = nullptr;
    DWORD m_dwTimeout OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = 30;
    bool m_bVisible OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = false;
    CString m_strAddress OSC_GUARDED_BY(Osc_Ils_DirectoryLock());
    ULONG m_uResolveReqID OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = 0;
    ULONG m_uRegisterReqID OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = 0;
    ULONG m_uUnregisterReqID OSC_GUARDED_BY(Osc_Ils_DirectoryLock()) = 0;
};
