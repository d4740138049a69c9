// The connection point of a main or user object, embedded in it: it lives and dies with its
// container, to which it hands its reference counting.
#pragma once

#include <ocidl.h>

#include "sink_list.h"

namespace ils {

class Connection_Point : public IConnectionPoint {
public:
    // container: the object that embeds the point; sinks: the list it fills.
    Connection_Point(IConnectionPointContainer* container, Sink_List& sinks)
        : m_container(container), m_sinks(sinks) {}

    // What the container's FindConnectionPoint answers.
    HRESULT Find(REFIID riid, IConnectionPoint** point);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return m_container->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_container->Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
    IConnectionPointContainer* m_container;
    Sink_List& m_sinks;
};

}  // namespace ils
