/*
 * Receives the directory results on the thread that created the window and passes them to the
 * owner. WindowProc finds the object through the window's user data, and Dispatch picks the
 * handler by message. Each handler compares the request id with the owner's under the directory
 * lock, then calls the owner after the lock is released. Results with an unknown id are dropped,
 * though a found user is still released.
 */
#include "classes/win32/services/osc_ils_window.h"

#include <afx_entry_guard.h>

#include "classes/base/exc_base.h"
#include "classes/win32/services/osc_ils.h"
#include "classes/win32/services/osc_ils_messages.h"
#include "classes/win32/services/osc_ils_shared.h"

const char* IlsWindow::ClassName() { return "Osc_Ils_Window"; }

IlsWindow::~IlsWindow() { DestroyWindow(); }

BOOL IlsWindow::Create(Osc_Ils_Services* pOwner) {
    HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // The class is registered once per process, and later windows find it here.
    // ERROR_CLASS_ALREADY_EXISTS covers another thread registering it between this check and
    // RegisterClassA.
    if (!::GetClassInfoA(hInstance, ClassName(), &wc)) {
        wc.style = 0;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = ClassName();
        if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return FALSE;
    }
    // The last argument reaches WindowProc as lpCreateParams in WM_NCCREATE, which is sent before
    // this call returns.
    m_hWnd = ::CreateWindowExA(0, ClassName(), nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               hInstance, this);
    if (!m_hWnd) return FALSE;
    m_pOwner = pOwner;
    return TRUE;
}

// Must run on the thread that called Create: PeekMessageA sees only the calling thread's queue,
// and the system lets only the creating thread destroy a window. A repeated call returns FALSE and
// does nothing.
BOOL IlsWindow::DestroyWindow() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        m_hWnd = nullptr;
        return FALSE;
    }
    // Found users still queued carry a reference each; destroying the window drops the messages.
    MSG msg;
    // The filter takes out only found users; the other two messages carry plain numbers and can be
    // dropped with the window.
    while (::PeekMessageA(&msg, m_hWnd, OSC_ILS_WM_USER_FOUND, OSC_ILS_WM_USER_FOUND, PM_REMOVE)) {
        if (msg.lParam) reinterpret_cast<IIlsUser*>(msg.lParam)->Release();
    }
    const BOOL bDestroyed = ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return bDestroyed;
}

LRESULT CALLBACK IlsWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may cross the system's window procedure: the program's own failures are
    // reported and logged here, anything else by the guard.
    return KvGuardWindowProc(hWnd, message, wParam, lParam, [&]() -> LRESULT {
        // Messages sent before this one find a null pointer below and get the default handling.
        if (message == WM_NCCREATE) {
            const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
        }
        IlsWindow* pWindow = reinterpret_cast<IlsWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // This is the last message a window receives. The local pointer was read before the user
        // data is cleared.
        if (message == WM_NCDESTROY) ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        // The test needs the three message numbers to stay consecutive, 0x464 to 0x466. Dispatch
        // relies on it too, as its default case takes whatever is not one of the first two.
        if (pWindow && message >= OSC_ILS_WM_REGISTRATION_RESULT && message <= OSC_ILS_WM_RESOLVE_FAILED) {
            try {
                return pWindow->Dispatch(message, wParam, lParam);
            } catch (CException* e) {
                EXC_REPORT_AND_END(e, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    });
}

LRESULT IlsWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case OSC_ILS_WM_REGISTRATION_RESULT:
        return OnRegistrationResult(wParam, lParam);
    case OSC_ILS_WM_USER_FOUND:
        return OnUserFound(wParam, lParam);
    default:
        return OnResolveFailed(wParam, lParam);
    }
}

LRESULT IlsWindow::OnRegistrationResult(WPARAM wParam, LPARAM lParam) {
    if (!m_pOwner) return 0;
    const ULONG uReqID = static_cast<ULONG>(wParam);
    // Every success code becomes S_OK: S_FALSE (1) turns into 0, while E_FAIL (0x80004005) is
    // negative as a LONG and passes unchanged.
    const HRESULT hResult = Osc_Ils_ResultOf(lParam) < 0 ? Osc_Ils_ResultOf(lParam) : S_OK;
    bool bUnregister = false;
    bool bRegister = false;
    {
        // The ids are read under the lock that the starting call holds while it stores them.
        Osc_Lock lock(Osc_Ils_DirectoryLock());
        // Unregistration is tested first and only while pending. Clearing the flag makes it count
        // once, so a second message with that id is not taken as an unregistration again.
        if (m_pOwner->m_bUnregisterPending && uReqID == m_pOwner->m_uUnregisterReqID) {
            bUnregister = true;
            m_pOwner->m_bUnregisterPending = false;
        } else if (uReqID == m_pOwner->m_uRegisterReqID) {
            bRegister = true;
        }
    }
    // Called outside the lock, so other threads do not wait for it while the owner handles the
    // result.
    if (bUnregister) m_pOwner->OnUnregisterResult(uReqID, hResult);
    if (bRegister) m_pOwner->OnRegisterResult(uReqID, hResult);
    return 0;
}

LRESULT IlsWindow::OnUserFound(WPARAM wParam, LPARAM lParam) {
    IIlsUser* pUser = reinterpret_cast<IIlsUser*>(lParam);
    const ULONG uReqID = static_cast<ULONG>(wParam);
    bool bMine = false;
    if (m_pOwner) {
        Osc_Lock lock(Osc_Ils_DirectoryLock());
        // A new look-up replaces the stored id, so a late answer to an earlier one no longer
        // matches and leaves the address alone.
        bMine = uReqID == m_pOwner->m_uResolveReqID;
        if (bMine) {
            BSTR bstrAddress = nullptr;
            // Emptied first, so a user without a readable address leaves an empty text and not the
            // previous look-up's address. The owner is still told S_OK in that case.
            m_pOwner->m_strAddress.Empty();
            if (pUser && SUCCEEDED(pUser->GetStandardAttribute(ILS_ATTR_IP_ADDRESS, &bstrAddress)) && bstrAddress)
                m_pOwner->m_strAddress = static_cast<LPCWSTR>(bstrAddress);
            ::SysFreeString(bstrAddress);
        }
    }
    // Released whether or not the result was this object's: every window gets its own reference.
    if (pUser) pUser->Release();
    if (bMine) m_pOwner->OnResolveResult(uReqID, S_OK);
    return 0;
}

LRESULT IlsWindow::OnResolveFailed(WPARAM wParam, LPARAM lParam) {
    if (!m_pOwner) return 0;
    const ULONG uReqID = static_cast<ULONG>(wParam);
    bool bMine = false;
    {
        Osc_Lock lock(Osc_Ils_DirectoryLock());
        // Only the id is compared under the lock; the result itself travels in the message and
        // needs no guarding.
        bMine = uReqID == m_pOwner->m_uResolveReqID;
    }
    if (bMine) m_pOwner->OnResolveResult(uReqID, Osc_Ils_ResultOf(lParam));
    return 0;
}
