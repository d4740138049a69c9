/*
 * Alternates between dispatching queued messages and testing a condition, so window messages still
 * arrive while a test waits.
 */
#include "message_pump.h"

namespace kv_test {

void PumpWaitingMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        PumpWaitingMessages();
        if (done()) return true;
        // Waits are cut to 100 ms, so a condition that changes without a message is noticed too:
        // 250 ms left gives 100, 100 and 50.
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now > 100 ? 100 : deadline - now),
                                    QS_ALLINPUT);
    }
}

}  // namespace kv_test
