// The clients advised on one connection point. The component calls them from its own threads
// while clients advise and unadvise from theirs: each call goes to a snapshot of the list,
// made under the lock and called outside it, so a sink may unadvise from inside its call.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ils {

class Sink_List {
public:
    explicit Sink_List(const IID& iid) : m_iid(iid) {}
    ~Sink_List() { Clear(); }
    Sink_List(const Sink_List&) = delete;
    Sink_List& operator=(const Sink_List&) = delete;

    const IID& Iid() const { return m_iid; }
    // Keeps the sink's interface (asked of it for the list's interface id) under a new cookie.
    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);
    // Releases every sink.
    void Clear();
    // Calls call with each sink's interface pointer (typed as the list's interface).
    void ForEach(const std::function<void(IUnknown*)>& call);

private:
    const IID m_iid;
    std::mutex m_lock;  // guards m_sinks and m_nextCookie
    std::vector<std::pair<DWORD, IUnknown*>> m_sinks;
    DWORD m_nextCookie = 1;
};

}  // namespace ils
