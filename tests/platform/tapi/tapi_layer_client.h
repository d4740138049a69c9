// One application of the telephony layer in a test: it initialises the layer, opens lines
// with itself as the callback instance and records every message the layer's worker thread
// delivers, with the thread it came on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#define TAPI_CURRENT_VERSION 0x00010004
#include <windows.h>
#include <tapi.h>

namespace kv_test {

constexpr DWORD kTapiVersion = 0x00010004;

struct Tapi_Message {
    DWORD device;
    DWORD message;
    DWORD_PTR param1, param2, param3;
    DWORD threadId;
};

class Tapi_Client {
public:
    Tapi_Client();
    ~Tapi_Client();
    Tapi_Client(const Tapi_Client&) = delete;
    Tapi_Client& operator=(const Tapi_Client&) = delete;

    bool Initialized() const { return m_app != 0; }
    HLINEAPP App() const { return m_app; }
    DWORD DeviceCount() const { return m_devices; }
    void Shutdown();

    // lineOpen at version 1.4; 0 when it failed (the error in LastError()).
    HLINE Open(DWORD device, DWORD privileges, DWORD mediaModes);
    LONG LastError() const { return m_lastError; }

    std::vector<Tapi_Message> Messages() const;
    // Waits (10 s at most) until a recorded message satisfies the test; a copy of it.
    bool WaitFor(const std::function<bool(const Tapi_Message&)>& test, Tapi_Message* found = nullptr,
                 DWORD patienceMs = 15000) const;
    // The call state messages of one call, as "OFFERING", "DISCONNECTED 1", ...
    std::vector<std::string> CallStates(HCALL call) const;
    // Waits for LINE_REPLY of the request; its result, or 1 when none came.
    LONG WaitForReply(LONG request) const;
    bool WaitForCallState(HCALL call, DWORD state, DWORD patienceMs = 15000) const;

private:
    static void CALLBACK Callback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2,
                                  DWORD_PTR p3);

    HLINEAPP m_app = 0;
    DWORD m_devices = 0;
    LONG m_lastError = 0;
    mutable std::mutex m_lock;
    std::vector<Tapi_Message> m_messages;
};

std::string CallStateName(DWORD state);

}  // namespace kv_test
