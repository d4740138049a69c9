// The mouse loop of a drag, on the window that holds the mouse.
#include "afx_capture_loop.h"

namespace {

// Gives the mouse back when the loop ends, a step's exception included; a window that took
// the mouse from the loop keeps it.
class CaptureHeld {
public:
    explicit CaptureHeld(HWND hWnd) : m_hWnd(hWnd) { ::SetCapture(hWnd); }
    ~CaptureHeld() {
        if (Held()) ::ReleaseCapture();
    }
    CaptureHeld(const CaptureHeld&) = delete;
    CaptureHeld& operator=(const CaptureHeld&) = delete;
    bool Held() const { return ::GetCapture() == m_hWnd; }

private:
    HWND m_hWnd;
};

}  // namespace

BOOL KvRunCaptureLoop(HWND hWnd, const std::function<KvCaptureVerdict(const MSG&)>& step) {
    const CaptureHeld capture(hWnd);
    for (;;) {
        // A step or a dispatched message took the mouse away: the loop ends at once, not at
        // the next message.
        if (!capture.Held()) return FALSE;
        MSG msg;
        const BOOL bGot = ::GetMessageA(&msg, nullptr, 0, 0);
        if (bGot == 0) {
            // The program is ending: the quit goes back for the real loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return FALSE;
        }
        if (bGot < 0) return FALSE;
        if (!capture.Held()) {
            ::DispatchMessageA(&msg);
            return FALSE;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return FALSE;
        switch (step(msg)) {
        case KvCaptureVerdict::kUsed: break;
        case KvCaptureVerdict::kDispatch: ::DispatchMessageA(&msg); break;
        case KvCaptureVerdict::kDone: return TRUE;
        case KvCaptureVerdict::kCancel: return FALSE;
        }
    }
}
