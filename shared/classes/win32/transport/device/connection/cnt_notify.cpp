/*
 * Carries reports from any thread to the manager's thread through a hidden window. Post puts a
 * message in the window's queue, and the message map hands it to OnUserNotify or OnUserPost, which
 * call the manager's handlers. The window must be created and destroyed on the thread that pumps
 * its messages.
 */
#include "classes/win32/transport/device/connection/cnt_notify.h"

#include "classes/base/exc_logic.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/connection/cnt_messages.h"

BEGIN_MESSAGE_MAP(Cnt_Notify, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(CNT_WM_STATUS, OnUserNotify)
    ON_MESSAGE(CNT_WM_COMMAND, OnUserPost)
END_MESSAGE_MAP()

Cnt_Notify::Cnt_Notify(Cnt* pOwner) : m_pOwner(pOwner) {}

Cnt_Notify::~Cnt_Notify() { DestroyNotifyWindow(); }

bool Cnt_Notify::CreateNotifyWindow() {
    if (GetSafeHwnd()) return true;
    LPCTSTR className = AfxRegisterWndClass(0);
    if (!className || !CreateEx(0, className, nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr)) return false;
    // Published after the window is complete; until then Post returns false.
    m_hPostTarget = GetSafeHwnd();
    return true;
}

void Cnt_Notify::DestroyNotifyWindow() {
    // Cleared first, so that other threads stop posting before the window goes.
    m_hPostTarget = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
}

bool Cnt_Notify::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    // One copy for both the check and the post, as the member may become null between them. If the
    // window goes after the check, PostMessage fails and the report is dropped.
    HWND hWnd = m_hPostTarget;
    return hWnd && ::IsWindow(hWnd) && ::PostMessageA(hWnd, message, wParam, lParam);
}

void Cnt_Notify::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != Cnt::kRedialTimer) return;
    // Killed first, so that a redial that arms the timer again keeps it.
    KillTimer(Cnt::kRedialTimer);
    m_pOwner->OnTimer();
}

LRESULT Cnt_Notify::OnUserNotify(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case CntBase::kDisconnected: m_pOwner->OnDisconnected(static_cast<int>(lParam)); break;
    case CntBase::kConnected: m_pOwner->OnConnected(); break;
    case CntBase::kConnecting: m_pOwner->OnConnecting(); break;
    case CntBase::kListening: m_pOwner->OnListening(); break;
    // A valid status without a handler; it must not fall into the throw below.
    case CntBase::kPreparingToListen: break;
    default: EXC_THROW(new Exc_Bad_Parameter("Cnt_Notify", "OnUserNotify", "Connect Status", "Unrecognized status"));
    }
    return 0;
}

LRESULT Cnt_Notify::OnUserPost(WPARAM wParam, LPARAM lParam) {
    if (wParam != CNT_COMMAND_PROGRESS)
        EXC_THROW(new Exc_Bad_Parameter("Cnt_Notify", "OnUserPost", "Post command", "Unrecognized command"));
    m_pOwner->OnCommand(static_cast<int>(lParam));
    return 0;
}
