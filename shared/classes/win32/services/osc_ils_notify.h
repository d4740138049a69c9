// The directory client's notification sinks. The component calls them on its own threads;
// they only post the results to the client's hidden window, so every result is handled on
// the window's thread.
#pragma once

#include <windows.h>

#include "ils_directory.h"

// What both sinks keep: the window to post to and the cookie of their connection.
class CNotify {
public:
    explicit CNotify(HWND hWnd) : m_hWnd(hWnd) {}
    DWORD GetCookie() const { return m_dwCookie; }
    void SetCookie(DWORD dwCookie) { m_dwCookie = dwCookie; }

protected:
    HWND m_hWnd;
    DWORD m_dwCookie = static_cast<DWORD>(-1);  // -1 until advised
};

// Look-up results of the main object.
class CIlsNotify : public IIlsNotify, public CNotify {
public:
    explicit CIlsNotify(HWND hWnd) : CNotify(hWnd) {}
    virtual ~CIlsNotify() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Success: posts the found user with a reference of its own; failure: posts the result.
    HRESULT STDMETHODCALLTYPE GetUserResult(ULONG uReqID, IIlsUser* pUser, HRESULT hResult) override;
    HRESULT STDMETHODCALLTYPE Reserved4(ULONG, IUnknown*, HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved5(ULONG, IUnknown*, HRESULT) override { return S_OK; }

private:
    LONG m_cRef = 0;
};

// Registration results of a user object.
class CIlsUserNotify : public IIlsUserNotify, public CNotify {
public:
    explicit CIlsUserNotify(HWND hWnd) : CNotify(hWnd) {}
    virtual ~CIlsUserNotify() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE RegistrationResult(ULONG uReqID, HRESULT hResult) override;
    HRESULT STDMETHODCALLTYPE RefreshResult(HRESULT) override { return S_OK; }

private:
    LONG m_cRef = 0;
};
