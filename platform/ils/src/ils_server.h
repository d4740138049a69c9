// A server object: the directory server a request goes to, with the time-out and the way of
// authenticating that requests started through it take along.
#pragma once

#include <mutex>
#include <string>

#include "com_object.h"
#include "ils_directory.h"
#include "request_target.h"

namespace ils {

class Ils_Server : public IIlsServer, private Com_Object {
public:
    // E_INVALIDARG when the name is not "host" or "host:port".
    static HRESULT Create(const std::wstring& name, IIlsServer** server);
    // The component's own object behind a server interface, or null for a foreign one; the
    // caller releases it.
    static Ils_Server* FromInterface(IIlsServer* server);

    // What a request started now takes along.
    Request_Target Target();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }
    HRESULT STDMETHODCALLTYPE SetAuthenticationMethod(ULONG method) override;
    HRESULT STDMETHODCALLTYPE GetServerName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTimeout(ULONG seconds) override;
    HRESULT STDMETHODCALLTYPE GetTimeout(ULONG* seconds) override;

private:
    Ils_Server(const std::wstring& name, const Server_Address& address);

    std::mutex m_lock;  // guards m_target
    const std::wstring m_name;
    Request_Target m_target;
};

}  // namespace ils
