/*
 * Keeps the layer's shared tables of applications, open lines, calls and modems, and the one lock
 * that guards them. Layer's methods do not take the lock themselves, so callers hold a Layer_Lock
 * around them and around the pointers they return. Messages go out through the open line's
 * application.
 */
#include "tapi_state.h"

#include "tapi_app.h"
#include "tapi_modem.h"

namespace kvtapi {

namespace {

CRITICAL_SECTION* LayerSection() {
    // Made on first use, before any thread of the layer exists, and kept for the process's life.
    static CRITICAL_SECTION* section = [] {
        auto* made = new CRITICAL_SECTION;
        ::InitializeCriticalSection(made);
        return made;
    }();
    return section;
}

}  // namespace

Layer_Lock::Layer_Lock() : m_held(true) { ::EnterCriticalSection(LayerSection()); }

Layer_Lock::~Layer_Lock() { Release(); }

// Lets a caller give up the lock early, as before Modem::Join; m_held keeps the destructor from
// leaving the section twice.
void Layer_Lock::Release() {
    if (m_held) ::LeaveCriticalSection(LayerSection());
    m_held = false;
}

Layer& TheLayer() {
    static Layer* layer = new Layer;
    return *layer;
}

App* Layer::FindApp(HLINEAPP handle) {
    auto it = apps.find(handle);
    return it == apps.end() ? nullptr : it->second;
}

Line_Open* Layer::FindOpen(HLINE handle) {
    auto it = opens.find(handle);
    return it == opens.end() ? nullptr : &it->second;
}

Call* Layer::FindCall(HCALL handle) {
    auto it = calls.find(handle);
    return it == calls.end() ? nullptr : &it->second;
}

// The device number is the index: with two modems, 2 yields null.
Modem* Layer::FindModem(DWORD device) { return device < modems.size() ? modems[device].get() : nullptr; }

Line_Open* Layer::FindOwner(DWORD device) {
    for (auto& entry : opens) {
        Line_Open& open = entry.second;
        if (open.device == device && (open.privileges & LINECALLPRIVILEGE_OWNER) &&
            (open.mediaModes & LINEMEDIAMODE_DATAMODEM))
            return &open;
    }
    return nullptr;
}

bool Layer::HasOpens(DWORD device) const {
    for (const auto& entry : opens)
        if (entry.second.device == device) return true;
    return false;
}

DWORD Layer::NewHandle() { return ++m_nextHandle; }

// Restarts at 1 after 0x7FFFFFFF, avoiding overflow and the values PostReply ignores.
LONG Layer::NewRequest() {
    if (m_nextRequest == 0x7FFFFFFF) m_nextRequest = 0;
    return ++m_nextRequest;
}

// A message for a line closed meanwhile is dropped silently.
void Layer::PostToOpen(HLINE handle, DWORD device, DWORD message, DWORD_PTR p1, DWORD_PTR p2, DWORD_PTR p3) {
    Line_Open* open = FindOpen(handle);
    if (!open) return;
    open->app->Post(Message{device, message, open->instance, p1, p2, p3});
}

// The cast through DWORD keeps a negative error from being sign-extended in 64-bit builds:
// 0x80000001 stays 0x80000001.
void Layer::PostReply(HLINE open, LONG request, LONG result) {
    if (request <= 0) return;
    PostToOpen(open, 0, LINE_REPLY, static_cast<DWORD_PTR>(request), static_cast<DWORD_PTR>(static_cast<DWORD>(result)), 0);
}

// The record keeps the mode only for a disconnect, while the message carries it for every state.
void Layer::SetCallState(Call& call, DWORD state, DWORD mode, DWORD privilege) {
    call.state = state;
    call.stateMode = state == LINECALLSTATE_DISCONNECTED ? mode : 0;
    PostToOpen(call.open, call.handle, LINE_CALLSTATE, state, mode, privilege);
}

void Layer::PostLineState(DWORD device, DWORD state, DWORD_PTR p2, DWORD_PTR p3) {
    for (auto& entry : opens) {
        Line_Open& open = entry.second;
        if (open.device == device && (open.lineStates & state))
            open.app->Post(Message{open.handle, LINE_LINEDEVSTATE, open.instance, state, p2, p3});
    }
}

}  // namespace kvtapi
