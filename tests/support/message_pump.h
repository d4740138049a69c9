// Pumping the calling thread's messages in tests: every wait is bounded.
#pragma once

#include <windows.h>

#include <functional>

#include "support/wait.h"

namespace kv_test {

// Dispatches the messages already queued for the calling thread.
inline void PumpPending() {
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Pumps the calling thread's messages until done() holds or the patience runs out;
// returns done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD patienceMs = kPatienceMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > patienceMs) return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpPending();
    }
    return true;
}

// Pumps for the given time (to show that something does not happen).
inline void PumpFor(DWORD milliseconds) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < milliseconds) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpPending();
    }
}

}  // namespace kv_test
