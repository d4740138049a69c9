#include "connection_point.h"

#include <olectl.h>

namespace ils {

HRESULT Connection_Point::Find(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(riid, m_sinks.Iid())) return CONNECT_E_NOCONNECTION;
    *point = this;
    AddRef();
    return S_OK;
}

HRESULT Connection_Point::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPoint)) return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT Connection_Point::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = m_sinks.Iid();
    return S_OK;
}

HRESULT Connection_Point::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    *container = m_container;
    m_container->AddRef();
    return S_OK;
}

HRESULT Connection_Point::Advise(IUnknown* sink, DWORD* cookie) { return m_sinks.Advise(sink, cookie); }

HRESULT Connection_Point::Unadvise(DWORD cookie) { return m_sinks.Unadvise(cookie); }

HRESULT Connection_Point::EnumConnections(IEnumConnections** connections) {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
}

}  // namespace ils
