// Real input for the toolkit's screen tests: mouse and keys through SendInput from a thread of
// their own while the test's thread pumps its messages (through the application's
// PreTranslateMessage, so that frames show their tool tips).
#pragma once

#include <afxwin.h>

#include <atomic>
#include <functional>
#include <thread>

namespace kv_test {

// Absolute mouse input in the 0 .. 65535 space of the primary screen.
inline void SendMouse(CPoint pt, DWORD dwFlags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((pt.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((pt.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
    ::SendInput(1, &input, sizeof input);
}

// A left click at a point of the screen: moved there, pressed, released.
inline void SendClick(CPoint pt) {
    SendMouse(pt, 0);
    ::Sleep(60);
    SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
    ::Sleep(60);
    SendMouse(pt, MOUSEEVENTF_LEFTUP);
    ::Sleep(60);
}

inline void SendKey(WORD wVk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = wVk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof input[0]);
    ::Sleep(60);
}

// Pumps the thread's messages as the application's loop would, until done() holds or the
// patience (milliseconds) runs out; returns done().
inline bool PumpAppUntil(const std::function<bool()>& done, DWORD patienceMs = 5000) {
    const DWORD start = ::GetTickCount();
    CWinThread* pThread = AfxGetThread();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (pThread && pThread->PreTranslateMessage(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done()) return true;
        if (::GetTickCount() - start > patienceMs) return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Runs the input on a thread of its own while this thread pumps; returns once it is sent and
// the messages it brought are handled.
inline void RunInput(const std::function<void()>& input) {
    std::atomic<bool> bDone{false};
    std::thread sender([&] {
        input();
        bDone = true;
    });
    PumpAppUntil([&] { return bDone.load(); }, 20000);
    sender.join();
    PumpAppUntil([] { return false; }, 150);
}

}  // namespace kv_test
