/*
 * Holds a server's name and the settings with which requests to it are made. Create parses the
 * name first, so an object exists only with an address that parsed. The setters change one stored
 * target under a lock, and a look-up takes a copy of it through Target, so later changes reach
 * only later requests. A private interface id lets the main object get from a client's interface
 * pointer back to this class.
 */
#include "ils_server.h"

#include "kv_dll_entry_guard.h"

namespace ils {
namespace {

// Asked of a server interface to find the component's own object behind it.
// {6B0D1F4F-5A2C-4E0B-9C57-2F1A4C3E8D01}
const IID kIidServerObject = {0x6B0D1F4F, 0x5A2C, 0x4E0B, {0x9C, 0x57, 0x2F, 0x1A, 0x4C, 0x3E, 0x8D, 0x01}};

}  // namespace

HRESULT Ils_Server::Create(const std::wstring& name, IIlsServer** server) {
    if (!server) return E_POINTER;
    *server = nullptr;
    Server_Address address;
    if (!ParseServerName(name, address)) return E_INVALIDARG;
    *server = new Ils_Server(name, address);
    return S_OK;
}

// Asks through QueryInterface instead of casting, because a client may pass its own implementation
// of IIlsServer. The result carries a reference that the caller must release.
Ils_Server* Ils_Server::FromInterface(IIlsServer* server) {
    void* object = nullptr;
    if (!server || FAILED(server->QueryInterface(kIidServerObject, &object))) return nullptr;
    return static_cast<Ils_Server*>(object);
}

Ils_Server::Ils_Server(const std::wstring& name, const Server_Address& address) : m_name(name) {
    m_target.server = address;
}

// Returns a copy made under the lock, so a request never sees a half-changed target.
Request_Target Ils_Server::Target() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_target;
}

HRESULT Ils_Server::QueryInterface(REFIID riid, void** object) {
    return KvGuardEntry("Ils_Server::QueryInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIlsServer))
            return AnswerInterface(static_cast<IIlsServer*>(this), object);
        // Stores the class pointer itself, not an interface pointer, because FromInterface casts
        // the void pointer straight back to Ils_Server.
        if (IsEqualIID(riid, kIidServerObject)) {
            AddRef();
            *object = this;
            return S_OK;
        }
        return E_NOINTERFACE;
    });
}

HRESULT Ils_Server::SetAuthenticationMethod(ULONG method) {
    return KvGuardEntry("Ils_Server::SetAuthenticationMethod", kKvComEntryFailure, [&]() -> HRESULT {
        if (method != ILS_AUTH_CONFIGURED) return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(m_lock);
        m_target.authMethod = method;
        return S_OK;
    });
}

HRESULT Ils_Server::GetServerName(BSTR* name) {
    return KvGuardEntry("Ils_Server::GetServerName", kKvComEntryFailure, [&]() -> HRESULT {
        if (!name) return E_POINTER;
        *name = ::SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT Ils_Server::SetTimeout(ULONG seconds) {
    return KvGuardEntry("Ils_Server::SetTimeout", kKvComEntryFailure, [&]() -> HRESULT {
        std::lock_guard<std::mutex> hold(m_lock);
        // Zero selects the default, and longer times are cut to the limit without an error, so
        // GetTimeout may return another number than the one set.
        if (seconds == 0) seconds = ILS_DEFAULT_TIMEOUT_SECONDS;
        m_target.timeoutSeconds = seconds < ILS_LONGEST_TIMEOUT_SECONDS ? seconds : ILS_LONGEST_TIMEOUT_SECONDS;
        return S_OK;
    });
}

HRESULT Ils_Server::GetTimeout(ULONG* seconds) {
    return KvGuardEntry("Ils_Server::GetTimeout", kKvComEntryFailure, [&]() -> HRESULT {
        if (!seconds) return E_POINTER;
        std::lock_guard<std::mutex> hold(m_lock);
        *seconds = m_target.timeoutSeconds;
        return S_OK;
    });
}

}  // namespace ils
