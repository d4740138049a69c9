// Helpers of the communications tests: a thread that owns sockets and pumps their events, a
// connected loopback pair of plain sockets, a raw peer's blocking reads and writes, and a
// connection manager that records what its window reported.
#pragma once

#include <gtest/gtest.h>

#include <afxsock.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classes/win32/transport/device/connection/cnt.h"
#include "support/message_pump.h"

namespace kv_test {

using Bytes = std::vector<BYTE>;

// A thread that pumps messages and runs calls on itself: sockets attached there get their
// events while the test thread reads and writes.
class Pump_Thread {
public:
    Pump_Thread();
    // Stops the thread (after running what is queued).
    ~Pump_Thread();
    Pump_Thread(const Pump_Thread&) = delete;
    Pump_Thread& operator=(const Pump_Thread&) = delete;

    // Runs the call on the pumping thread and waits for it; an exception of ours thrown there
    // is deleted and reported as a test failure.
    void Run(const std::function<void()>& call);
    DWORD ThreadId() const { return m_threadId; }

private:
    static DWORD WINAPI Main(void* self);
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_ready = nullptr;
};

// Two connected blocking plain sockets on loopback.
struct Loopback_Pair {
    SOCKET a = INVALID_SOCKET;
    SOCKET b = INVALID_SOCKET;
    Loopback_Pair();
    ~Loopback_Pair();
    // Takes a out of the pair (the caller closes it).
    SOCKET TakeA();
};

// Blocking transfers on a plain socket, bounded by the time given.
Bytes ReceiveExactly(SOCKET s, size_t count, DWORD timeoutMs = 10000);
Bytes ReceiveFor(SOCKET s, DWORD milliseconds);
// Sends every byte; fails with the socket's error (callers check it: ASSERT_TRUE(SendAll(...))).
[[nodiscard]] ::testing::AssertionResult SendAll(SOCKET s, const Bytes& bytes);
// A loopback port that nothing listens on a moment ago.
UINT UnusedLoopbackPort();

// Bytes of a text.
inline Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A connection manager that records the calls its window made.
class Recording_Cnt : public Cnt {
public:
    std::vector<std::string> calls;  // "disconnected 3", "connected", "progress 6", ...
    int hangUps = 0;
    int dials = 0;
    bool hangUpOnDisconnect = true;

    bool Dial() override {
        ++dials;
        return Cnt::Dial();
    }
    bool HangUp() override {
        ++hangUps;
        return Cnt::HangUp();
    }
    void OnDisconnected(int reason) override {
        calls.push_back("disconnected " + std::to_string(reason));
        if (hangUpOnDisconnect) Cnt::OnDisconnected(reason);
    }
    void OnConnected() override { calls.push_back("connected"); }
    void OnConnecting() override { calls.push_back("connecting"); }
    void OnListening() override { calls.push_back("listening"); }
    void OnCommand(int code) override { calls.push_back("progress " + std::to_string(code)); }
    void OnTimer() override {
        calls.push_back("timer");
        Cnt::OnTimer();
    }
    bool Has(const std::string& call) const;
};

// Pumps the calling thread until the manager recorded the call.
::testing::AssertionResult PumpUntilCall(const Recording_Cnt& cnt, const std::string& call, DWORD patienceMs = 10000);

}  // namespace kv_test
