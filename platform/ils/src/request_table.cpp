#include "request_table.h"

#include <map>
#include <mutex>

namespace ils {
namespace {

std::mutex g_lock;  // guards g_pending and g_lastId
// Request id -> aborted. Threads of the component keep the DLL loaded, so none of them can
// outlive this table.
std::map<ULONG, bool> g_pending;
ULONG g_lastId = 0;

std::map<ULONG, bool>& Pending() { return g_pending; }

}  // namespace

ULONG StartRequest() {
    std::lock_guard<std::mutex> hold(g_lock);
    do {
        ++g_lastId;
    } while (g_lastId == 0 || Pending().count(g_lastId));
    Pending()[g_lastId] = false;
    return g_lastId;
}

bool AbortRequest(ULONG requestId) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Pending().find(requestId);
    if (it == Pending().end() || it->second) return false;
    it->second = true;
    return true;
}

bool FinishRequest(ULONG requestId) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Pending().find(requestId);
    if (it == Pending().end()) return false;
    const bool deliver = !it->second;
    Pending().erase(it);
    return deliver;
}

}  // namespace ils
