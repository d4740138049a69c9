/*
 * Turns the directory component's callbacks into messages posted to one window, so a callback
 * returns without waiting for its result to be handled. Both sinks count their own references and
 * delete themselves at zero. A found user crosses threads as a raw pointer, and the reference
 * taken for it belongs to the receiver once the post succeeds.
 */
#include "classes/win32/services/osc_ils_notify.h"

#include <afx_entry_guard.h>

#include "classes/win32/services/osc_ils_messages.h"

HRESULT CIlsNotify::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIlsNotify)) {
        *ppv = static_cast<IIlsNotify*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The count starts at 0, so whoever creates a sink takes the first reference before any matched
// AddRef and Release pair can delete it.
ULONG CIlsNotify::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

ULONG CIlsNotify::Release() {
    const LONG cRef = ::InterlockedDecrement(&m_cRef);
    if (cRef == 0) delete this;
    return static_cast<ULONG>(cRef);
}

HRESULT CIlsNotify::GetUserResult(ULONG uReqID, IIlsUser* pUser, HRESULT hResult) {
    return KvGuardComMethod([&]() -> HRESULT {
        // A success code without a user goes out as a failure with E_POINTER, so the window never
        // gets a null user from here.
        if (SUCCEEDED(hResult) && pUser) {
            // Taken before the post, because the window's thread may handle the message and
            // release the user before PostMessageA returns.
            pUser->AddRef();
            // A window that is gone takes no message: the reference would be lost with it.
            if (!::PostMessageA(m_hWnd, OSC_ILS_WM_USER_FOUND, uReqID, reinterpret_cast<LPARAM>(pUser)))
                pUser->Release();
        } else {
            ::PostMessageA(m_hWnd, OSC_ILS_WM_RESOLVE_FAILED, uReqID,
                           Osc_Ils_ResultParam(FAILED(hResult) ? hResult : E_POINTER));
        }
        return S_OK;
    });
}

HRESULT CIlsUserNotify::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIlsUserNotify)) {
        *ppv = static_cast<IIlsUserNotify*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CIlsUserNotify::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

ULONG CIlsUserNotify::Release() {
    const LONG cRef = ::InterlockedDecrement(&m_cRef);
    // The return value comes from the local copy, since the member is gone after the delete.
    if (cRef == 0) delete this;
    return static_cast<ULONG>(cRef);
}

// Registration and unregistration share this message, and the window tells them apart by request
// id. The message owns nothing, so a failed post leaves nothing to release.
HRESULT CIlsUserNotify::RegistrationResult(ULONG uReqID, HRESULT hResult) {
    return KvGuardComMethod([&]() -> HRESULT {
        ::PostMessageA(m_hWnd, OSC_ILS_WM_REGISTRATION_RESULT, uReqID, Osc_Ils_ResultParam(hResult));
        return S_OK;
    });
}
