// Bounded waits for tests: every wait for something another thread or process does ends after
// the patience, and none asserts a duration.
#pragma once

#include <windows.h>

#include <functional>

namespace kv_test {

// Longest time a test waits for something that should happen at once.
constexpr DWORD kPatienceMs = 10000;

// Looks at done() every few milliseconds until it holds or the patience runs out; returns
// done(). For conditions another thread or process makes true; a thread whose own messages
// must be dispatched meanwhile uses PumpUntil (message_pump.h).
inline bool WaitUntil(const std::function<bool()>& done, DWORD patienceMs = kPatienceMs) {
    const DWORD start = ::GetTickCount();
    for (DWORD round = 0; !done(); ++round) {
        if (::GetTickCount() - start > patienceMs) return done();
        // A condition that holds almost at once costs no sleep; a slower one no busy loop.
        ::Sleep(round < 10 ? 1 : 10);
    }
    return true;
}

}  // namespace kv_test
