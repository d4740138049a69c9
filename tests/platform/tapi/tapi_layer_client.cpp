/*
 * Registers an application with TAPI and keeps a growing record of the messages its lines deliver.
 * The callback appends to that record under the lock, while the waiting methods poll copies of it,
 * so their tests run without the lock held. Nothing is removed from the record, so a wait also
 * succeeds on a message that came before it began.
 */
#include "tapi_layer_client.h"

#include "support/wait.h"

namespace kv_test {

Tapi_Client::Tapi_Client() {
    m_lastError = ::lineInitialize(&m_app, ::GetModuleHandleA(nullptr), &Tapi_Client::Callback, "layer test", &m_devices);
    if (m_lastError != 0) m_app = 0;
}

Tapi_Client::~Tapi_Client() { Shutdown(); }

void Tapi_Client::Shutdown() {
    if (m_app) ::lineShutdown(m_app);
    // Zeroing the handle lets the destructor run after an explicit shutdown without shutting down
    // twice.
    m_app = 0;
}

HLINE Tapi_Client::Open(DWORD device, DWORD privileges, DWORD mediaModes) {
    HLINE line = 0;
    // TAPI hands this pointer back with the line's messages, so the client must stay at its
    // address while the line is open.
    m_lastError = ::lineOpen(m_app, device, &line, kTapiVersion, 0, reinterpret_cast<DWORD_PTR>(this), privileges,
                             mediaModes, nullptr);
    return m_lastError == 0 ? line : 0;
}

void CALLBACK Tapi_Client::Callback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2,
                                    DWORD_PTR p3) {
    auto* self = reinterpret_cast<Tapi_Client*>(instance);
    if (!self) return;
    std::lock_guard<std::mutex> hold(self->m_lock);
    // Runs on the delivering thread, so the ID stored is that thread's and not the test's.
    self->m_messages.push_back(Tapi_Message{device, message, p1, p2, p3, ::GetCurrentThreadId()});
}

std::vector<Tapi_Message> Tapi_Client::Messages() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_messages;
}

bool Tapi_Client::WaitFor(const std::function<bool(const Tapi_Message&)>& test, Tapi_Message* found,
                          DWORD patienceMs) const {
    return kv_test::WaitUntil(
        [&] {
            // Each poll scans from the oldest message, so the earliest match is the one copied
            // out.
            for (const Tapi_Message& message : Messages())
                if (test(message)) {
                    if (found) *found = message;
                    return true;
                }
            return false;
        },
        patienceMs);
}

std::string CallStateName(DWORD state) {
    switch (state) {
    case LINECALLSTATE_IDLE: return "IDLE";
    case LINECALLSTATE_OFFERING: return "OFFERING";
    case LINECALLSTATE_DIALTONE: return "DIALTONE";
    case LINECALLSTATE_DIALING: return "DIALING";
    case LINECALLSTATE_PROCEEDING: return "PROCEEDING";
    case LINECALLSTATE_CONNECTED: return "CONNECTED";
    case LINECALLSTATE_DISCONNECTED: return "DISCONNECTED";
    default: return "state " + std::to_string(state);
    }
}

std::vector<std::string> Tapi_Client::CallStates(HCALL call) const {
    std::vector<std::string> states;
    for (const Tapi_Message& message : Messages()) {
        // For a call state message the device field holds the call's handle, not a line's.
        if (message.message != LINE_CALLSTATE || message.device != call) continue;
        std::string name = CallStateName(static_cast<DWORD>(message.param1));
        // The second parameter is the disconnect mode: a mode of 1 gives "DISCONNECTED 1".
        if (message.param1 == LINECALLSTATE_DISCONNECTED) name += " " + std::to_string(message.param2);
        states.push_back(name);
    }
    return states;
}

LONG Tapi_Client::WaitForReply(LONG request) const {
    Tapi_Message reply = {};
    if (!WaitFor([&](const Tapi_Message& m) { return m.message == LINE_REPLY && m.param1 == static_cast<DWORD_PTR>(request); },
                 &reply))
        return 1;
    // Narrowing to 32 bits first brings back the sign: 0x80000001 becomes a negative LONG.
    return static_cast<LONG>(static_cast<DWORD>(reply.param2));
}

bool Tapi_Client::WaitForCallState(HCALL call, DWORD state, DWORD patienceMs) const {
    return WaitFor([&](const Tapi_Message& m) { return m.message == LINE_CALLSTATE && m.device == call && m.param1 == state; },
                   nullptr, patienceMs);
}

}  // namespace kv_test
