/*
 * Puts the COM face on a User_Core, which holds the user's state and does the work. The methods
 * with a body refuse a null result pointer where they fill one themselves, then pass the call on
 * to the core inside KvGuardEntry, so a failure in the body is handled there and does not reach
 * the COM caller. Register first turns the server object into a Request_Target, since the core
 * works with that copy and not with the server. Listeners connect through m_point, which is built
 * on the core's own sinks.
 */
#include "ils_user.h"

#include "ils_server.h"
#include "kv_dll_entry_guard.h"

namespace ils {

// Fills in only the id and the application name; the other fields keep their defaults. The true
// passed to User_Core sets this user apart from a found one. user must not be null, and running
// out of memory throws instead of returning an HRESULT.
HRESULT Ils_User::CreateLocal(const std::wstring& userId, const std::wstring& appName, IIlsUser** user) {
    User_Entry entry;
    entry.userId = userId;
    entry.appName = appName;
    *user = new Ils_User(std::make_shared<User_Core>(entry, true));
    return S_OK;
}

HRESULT Ils_User::CreateFound(const User_Entry& entry, IIlsUser** user) {
    *user = new Ils_User(std::make_shared<User_Core>(entry, false));
    return S_OK;
}

// Sinks() is asked of m_core, because the parameter core has already been moved from.
Ils_User::Ils_User(std::shared_ptr<User_Core> core)
    : m_core(std::move(core)), m_point(this, m_core->Sinks()) {}

// Stop is called outright because dropping m_core ends the core only if nobody else shares it.
Ils_User::~Ils_User() { m_core->Stop(); }

HRESULT Ils_User::QueryInterface(REFIID riid, void** object) {
    return KvGuardEntry("Ils_User::QueryInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is answered through the IIlsUser base every time: COM compares objects by this
        // pointer, and the two interface bases have different ones.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIlsUser))
            return AnswerInterface(static_cast<IIlsUser*>(this), object);
        if (IsEqualIID(riid, IID_IConnectionPointContainer))
            return AnswerInterface(static_cast<IConnectionPointContainer*>(this), object);
        return E_NOINTERFACE;
    });
}

HRESULT Ils_User::GetState(ULONG* state) {
    return KvGuardEntry("Ils_User::GetState", kKvComEntryFailure, [&]() -> HRESULT {
        if (!state) return E_POINTER;
        *state = m_core->State();
        return S_OK;
    });
}

HRESULT Ils_User::GetStandardAttribute(ULONG attribute, BSTR* value) {
    return KvGuardEntry("Ils_User::GetStandardAttribute", kKvComEntryFailure, [&]() -> HRESULT {
        if (!value) return E_POINTER;
        *value = nullptr;
        // text points into this local copy, so the copy has to live until the BSTR is made.
        const User_Entry entry = m_core->Entry();
        const std::wstring* text = nullptr;
        switch (attribute) {
        case ILS_ATTR_USER_ID: text = &entry.userId; break;
        case ILS_ATTR_IP_ADDRESS: text = &entry.address; break;
        case ILS_ATTR_DISPLAY_NAME: text = &entry.displayName; break;
        case ILS_ATTR_APP_NAME: text = &entry.appName; break;
        case ILS_ATTR_APP_ID: text = &entry.appId; break;
        default: return E_INVALIDARG;
        }
        *value = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
        // An empty attribute gives an empty, non-null BSTR, so null can only mean that memory ran
        // out.
        return *value ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT Ils_User::SetStandardAttribute(ULONG attribute, BSTR value) {
    return KvGuardEntry("Ils_User::SetStandardAttribute", kKvComEntryFailure, [&]() -> HRESULT {
        // A null BSTR counts as empty text, and SysStringLen keeps characters after an embedded
        // null.
        return m_core->SetAttribute(attribute, value ? std::wstring(value, ::SysStringLen(value)) : std::wstring());
    });
}

HRESULT Ils_User::Register(IIlsServer* server, ULONG* requestId) {
    return KvGuardEntry("Ils_User::Register", kKvComEntryFailure, [&]() -> HRESULT {
        if (!requestId) return E_POINTER;
        *requestId = 0;
        Ils_Server* own = Ils_Server::FromInterface(server);
        if (!own) return E_INVALIDARG;
        // The target is a copy, so the reference from FromInterface can be given back before the
        // request starts.
        const Request_Target target = own->Target();
        own->Release();
        return m_core->StartRegistration(target, requestId);
    });
}

HRESULT Ils_User::Unregister(ULONG* requestId) {
    return KvGuardEntry("Ils_User::Unregister", kKvComEntryFailure, [&]() -> HRESULT {
        if (!requestId) return E_POINTER;
        *requestId = 0;
        return m_core->StartUnregistration(requestId);
    });
}

HRESULT Ils_User::SetVisible(BOOL visible) {
    return KvGuardEntry("Ils_User::SetVisible", kKvComEntryFailure, [&]() -> HRESULT {
        // Any non-zero BOOL counts as true, not just TRUE.
        m_core->SetVisible(visible != FALSE);
        return S_OK;
    });
}

HRESULT Ils_User::IsVisible(BOOL* visible) {
    return KvGuardEntry("Ils_User::IsVisible", kKvComEntryFailure, [&]() -> HRESULT {
        if (!visible) return E_POINTER;
        *visible = m_core->IsVisible() ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT Ils_User::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return KvGuardEntry("Ils_User::EnumConnectionPoints", kKvComEntryFailure, [&]() -> HRESULT {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    });
}

HRESULT Ils_User::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    return KvGuardEntry("Ils_User::FindConnectionPoint", kKvComEntryFailure, [&]() -> HRESULT {
        return m_point.Find(riid, point);
    });
}

}  // namespace ils
