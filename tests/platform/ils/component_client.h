// What the component tests need to drive the component through COM: owned interface
// pointers, BSTRs, and a sink that records every notification.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ils_directory.h"

namespace kv_test {

// An owned interface pointer.
template <class T>
class Com_Ref {
public:
    Com_Ref() = default;
    ~Com_Ref() { Reset(); }
    Com_Ref(const Com_Ref&) = delete;
    Com_Ref& operator=(const Com_Ref&) = delete;
    T** Out() {
        Reset();
        return &m_p;
    }
    void Reset() {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class Bstr {
public:
    explicit Bstr(const std::wstring& text) : m_b(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { ::SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

std::wstring Wide(const std::string& text);
// An attribute of a user object as UTF-16 text, or "<error XXXXXXXX>".
std::wstring AttributeOf(IIlsUser* user, ULONG attribute);

struct Notification {
    enum Kind { Registration, Refresh, UserFound };
    Kind kind;
    ULONG requestId;
    HRESULT result;
    bool hasUser;
    std::wstring userId;   // of a found user
    std::wstring address;  // of a found user
    HRESULT changeFound;   // what a found user answers to a change of its display name
    ULONGLONG arrived = 0; // GetTickCount64 when it was recorded
};

// Sink for both notification interfaces; records on the component's threads.
class Notification_Recorder : public IIlsNotify, public IIlsUserNotify {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }
    HRESULT STDMETHODCALLTYPE GetUserResult(ULONG requestId, IIlsUser* user, HRESULT result) override;
    HRESULT STDMETHODCALLTYPE Reserved4(ULONG, IUnknown*, HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved5(ULONG, IUnknown*, HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RegistrationResult(ULONG requestId, HRESULT result) override;
    HRESULT STDMETHODCALLTYPE RefreshResult(HRESULT result) override;

    // The first notification of the kind (and request id, when not 0) recorded so far or
    // within waitMs, passing over the first skip of them; false when none came.
    bool WaitFor(Notification::Kind kind, ULONG requestId, Notification& found, size_t skip = 0,
                 DWORD waitMs = 60000);
    size_t Count(Notification::Kind kind);
    // Every notification so far.
    std::vector<Notification> Taken();
    // Advised connections hold references: the count tells whether they were given back.
    LONG References() const { return m_refs; }
    // Whether every reference was given back within waitMs. A component's thread gives its
    // reference back after the notification it made, so the test that saw the notification may
    // be over before that.
    bool WaitUntilReleased(DWORD waitMs);

private:
    void Record(const Notification& n);

    // The recorder lives in the test's fixture; this only counts.
    volatile LONG m_refs = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Notification> m_notifications;
};

// Advises the recorder on an object's connection point for iid for as long as it lives.
class Advice {
public:
    Advice(IUnknown* object, REFIID iid, IUnknown* sink);
    ~Advice();
    Advice(const Advice&) = delete;
    Advice& operator=(const Advice&) = delete;
    HRESULT Result() const { return m_result; }

private:
    IConnectionPoint* m_point = nullptr;
    DWORD m_cookie = 0;
    HRESULT m_result = E_FAIL;
};

}  // namespace kv_test
