// Helpers for tests of windows and threads: every wait is bounded, none asserts a duration.
// Pumping comes from support/message_pump.h.
#pragma once

#include <afxwin.h>
#include <functional>

#include "support/message_pump.h"
#include "support/wait.h"

namespace kv_test {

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
