/*
 * Keeps COM references to sinks under numbered cookies. The list owns one reference per entry,
 * taken by QueryInterface in Advise and given back by Unadvise or Clear. QueryInterface, Release
 * and the calls to sinks run outside the lock, so a sink's own code may call back into the list
 * without a deadlock.
 */
#include "sink_list.h"

#include <olectl.h>

namespace ils {

HRESULT Sink_List::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    IUnknown* typed = nullptr;
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&typed))) || !typed)
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> hold(m_lock);
    *cookie = m_nextCookie++;
    m_sinks.emplace_back(*cookie, typed);
    return S_OK;
}

HRESULT Sink_List::Unadvise(DWORD cookie) {
    IUnknown* sink = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->first == cookie) {
                sink = it->second;
                m_sinks.erase(it);
                break;
            }
        }
    }
    if (!sink) return CONNECT_E_NOCONNECTION;
    sink->Release();
    return S_OK;
}

void Sink_List::Clear() {
    std::vector<std::pair<DWORD, IUnknown*>> sinks;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        sinks.swap(m_sinks);
    }
    for (auto& entry : sinks) entry.second->Release();
}

void Sink_List::ForEach(const std::function<void(IUnknown*)>& call) {
    std::vector<IUnknown*> snapshot;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto& entry : m_sinks) {
            // This extra reference keeps the sink alive through its call even if Unadvise drops
            // the list's own meanwhile; such a sink still gets this one call.
            entry.second->AddRef();
            snapshot.push_back(entry.second);
        }
    }
    for (IUnknown* sink : snapshot) {
        call(sink);
        sink->Release();
    }
}

}  // namespace ils
