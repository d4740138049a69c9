// The window procedure of every window that has a CWnd, and the current message.
#include "afx_entry_guard.h"
#include "thread_state.h"
#include "wnd_text_layout_cache.h"

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    KvThreadState* state = KvGetThreadState();
    const MSG previous = state->lastSentMsg;
    MSG current = {};
    current.hwnd = hWnd;
    current.message = nMsg;
    current.wParam = wParam;
    current.lParam = lParam;
    state->lastSentMsg = current;
    // Before any control of a dialog lays text out in the font (wnd_text_layout_cache.h).
    if (nMsg == WM_SETFONT) KvHoldTextLayoutCache(reinterpret_cast<HFONT>(wParam));

    // After WM_NCDESTROY the object may be gone: nothing below touches it.
    const LRESULT lResult = KvGuardWindowProc(hWnd, nMsg, wParam, lParam,
                                              [&] { return pWnd->WindowProc(nMsg, wParam, lParam); });
    state->lastSentMsg = previous;
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return KvGuardWindowProc(hWnd, nMsg, wParam, lParam, [&]() -> LRESULT {
        if (nMsg == WM_QUERYAFXWNDPROC) return 1;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        // A window of one of our classes that no object (or not yet one) stands for.
        if (!pWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
    });
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

HWND AFXAPI AfxGetSafeHwnd(const CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : nullptr; }

const MSG* PASCAL CWnd::GetCurrentMessage() {
    KvThreadState* state = KvGetThreadState();
    state->lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    state->lastSentMsg.pt.x = static_cast<short>(LOWORD(pos));
    state->lastSentMsg.pt.y = static_cast<short>(HIWORD(pos));
    return &state->lastSentMsg;
}

LRESULT CWnd::Default() {
    const MSG& msg = KvGetThreadState()->lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}
