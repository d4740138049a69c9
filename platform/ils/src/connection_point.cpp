/*
 * Lets clients subscribe sinks to the one notification interface that the embedding object's
 * Sink_List names. Find hands the point out, and Advise and Unadvise pass straight to that list.
 * The point has no count of its own, so each reference to it is one on the container.
 */
#include "connection_point.h"

#include <olectl.h>

#include "kv_dll_entry_guard.h"

namespace ils {

HRESULT Connection_Point::Find(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(riid, m_sinks.Iid())) return CONNECT_E_NOCONNECTION;
    *point = this;
    // Counts on the container, so a client that keeps just the point keeps the whole object alive.
    AddRef();
    return S_OK;
}

HRESULT Connection_Point::QueryInterface(REFIID riid, void** object) {
    return KvGuardEntry("Connection_Point::QueryInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The container's interfaces are not answered here; GetConnectionPointContainer is the way
        // back to them.
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPoint)) return E_NOINTERFACE;
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    });
}

HRESULT Connection_Point::GetConnectionInterface(IID* iid) {
    return KvGuardEntry("Connection_Point::GetConnectionInterface", kKvComEntryFailure, [&]() -> HRESULT {
        if (!iid) return E_POINTER;
        *iid = m_sinks.Iid();
        return S_OK;
    });
}

HRESULT Connection_Point::GetConnectionPointContainer(IConnectionPointContainer** container) {
    return KvGuardEntry("Connection_Point::GetConnectionPointContainer", kKvComEntryFailure, [&]() -> HRESULT {
        if (!container) return E_POINTER;
        *container = m_container;
        // This reference is the caller's to release. The m_container pointer itself is uncounted,
        // as a counted one would make the container hold itself alive for good.
        m_container->AddRef();
        return S_OK;
    });
}

HRESULT Connection_Point::Advise(IUnknown* sink, DWORD* cookie) {
    return KvGuardEntry("Connection_Point::Advise", kKvComEntryFailure, [&]() -> HRESULT {
        return m_sinks.Advise(sink, cookie);
    });
}

HRESULT Connection_Point::Unadvise(DWORD cookie) {
    return KvGuardEntry("Connection_Point::Unadvise", kKvComEntryFailure, [&]() -> HRESULT {
        return m_sinks.Unadvise(cookie);
    });
}

HRESULT Connection_Point::EnumConnections(IEnumConnections** connections) {
    return KvGuardEntry("Connection_Point::EnumConnections", kKvComEntryFailure, [&]() -> HRESULT {
        if (connections) *connections = nullptr;
        return E_NOTIMPL;
    });
}

}  // namespace ils
