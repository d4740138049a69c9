// Helpers for tests of windows and threads: every wait is bounded, none asserts a duration.
#pragma once

#include <afxwin.h>
#include <functional>

namespace kv_test {

// Longest time a test waits for something that should happen at once.
constexpr DWORD kPatienceMs = 10000;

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

// Waits (bounded) for a thread handle; true when the thread ended.
inline bool WaitForThread(HANDLE hThread, DWORD patienceMs = kPatienceMs) {
    return ::WaitForSingleObject(hThread, patienceMs) == WAIT_OBJECT_0;
}

// A duplicate of a thread's handle that stays valid after its object deleted itself.
inline HANDLE DuplicateThreadHandle(HANDLE hThread) {
    HANDLE hCopy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), hThread, ::GetCurrentProcess(), &hCopy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return hCopy;
}

inline DWORD ExitCodeOf(HANDLE hThread) {
    DWORD code = 0xDEAD;
    ::GetExitCodeThread(hThread, &code);
    return code;
}

// A top-level window's rectangle that fits any screen.
inline CRect SmallRect() { return CRect(10, 10, 210, 160); }

}  // namespace kv_test
