/*
 * Makes a one-shot delay out of a window timer: when it runs out, fireNow sets an event or,
 * without one, posts the stored message. create records the calling thread as the owner, and timer
 * requests from other threads reach it as posted messages. The owner must therefore pump messages
 * for the timer to start and fire.
 */
#include "classes/win32/base/utl_hidden_window.h"

#include "classes/base/osc_sync.h"

BEGIN_MESSAGE_MAP(Utl_Hidden_Window, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(UTL_WM_TIMER_CONTROL, OnTimerControl)
END_MESSAGE_MAP()

Utl_Hidden_Window::Utl_Hidden_Window() = default;

Utl_Hidden_Window::~Utl_Hidden_Window() { destroy(); }

bool Utl_Hidden_Window::create(CWnd* parent) {
    if (GetSafeHwnd()) return true;
    if (!parent) parent = AfxGetMainWnd();
    LPCTSTR className = AfxRegisterWndClass(0);
    if (!className) return false;
    const BOOL made = parent && parent->GetSafeHwnd()
                          ? CreateEx(0, className, nullptr, WS_CHILD, CRect(0, 0, 0, 0), parent, 0)
                          : CreateEx(0, className, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    if (!made) return false;
    m_ownerThreadId = ::GetCurrentThreadId();
    m_hControl = GetSafeHwnd();
    return true;
}

void Utl_Hidden_Window::destroy() {
    // Cleared before the window goes, so that later timer requests stop at their null check.
    m_hControl = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
}

void Utl_Hidden_Window::setNotification(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    m_hTarget = target;
    m_nMessage = message;
    m_wParam = wParam;
    m_lParam = lParam;
}

bool Utl_Hidden_Window::OnOwnThread() const { return m_ownerThreadId == ::GetCurrentThreadId(); }

bool Utl_Hidden_Window::startTimer(UINT milliseconds) {
    HWND hWnd = m_hControl;
    if (!hWnd) return false;
    // A 1 asks for a start and the delay travels in lParam: 1000 from another thread reaches
    // OnTimerControl, which calls startTimer(1000) again, now on the owner's thread. True here
    // means only that the request was queued.
    if (!OnOwnThread()) return ::PostMessageA(hWnd, UTL_WM_TIMER_CONTROL, 1, static_cast<LPARAM>(milliseconds)) != 0;
    KillTimer(kTimerId);
    return SetTimer(kTimerId, milliseconds) != 0;
}

void Utl_Hidden_Window::stopTimer() {
    HWND hWnd = m_hControl;
    if (!hWnd) return;
    if (!OnOwnThread())
        ::PostMessageA(hWnd, UTL_WM_TIMER_CONTROL, 0, 0);
    else
        KillTimer(kTimerId);
}

void Utl_Hidden_Window::fireNow() {
    if (m_pEvent)
        m_pEvent->SetEvent();
    else if (m_hTarget)
        ::PostMessageA(m_hTarget, m_nMessage, m_wParam, m_lParam);
    // A window timer repeats until killed; this keeps it to one signal per start.
    KillTimer(kTimerId);
}

void Utl_Hidden_Window::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerId) fireNow();
}

LRESULT Utl_Hidden_Window::OnTimerControl(WPARAM wParam, LPARAM lParam) {
    if (wParam)
        startTimer(static_cast<UINT>(lParam));
    else
        stopTimer();
    return 0;
}
