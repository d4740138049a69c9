// The hidden window of a thread's sockets: Winsock posts each socket event to it as
// WM_SOCKET_NOTIFY (wParam the handle, lParam the event and its error), and the window hands
// the event to the object attached to the handle on this thread. The window is a CWnd of the
// library, so its messages come through AfxWndProc like every other window's.
#include <vector>

#include "sock_state.h"

namespace {

class KvSocketWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SOCKET_DEAD) {
            KvBuryDeadSocket(static_cast<SOCKET>(wParam));
            return 0;
        }
        if (message != WM_SOCKET_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
        // A handler's failure is caught and reported once by the window-procedure guard of
        // AfxWndProc (afx_entry_guard.h), like every other window's.
        Dispatch(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        return 0;
    }

private:
    static void Dispatch(SOCKET hSocket, int event, int error) {
        CAsyncSocket* pSocket = CAsyncSocket::LookupHandle(hSocket);
        // A handle detached or closed since Winsock posted the event.
        if (!pSocket) return;
        switch (event) {
        case FD_READ: pSocket->OnReceive(error); break;
        case FD_WRITE: pSocket->OnSend(error); break;
        case FD_OOB: pSocket->OnOutOfBandData(error); break;
        case FD_ACCEPT: pSocket->OnAccept(error); break;
        case FD_CONNECT: pSocket->OnConnect(error); break;
        case FD_CLOSE: pSocket->OnClose(error); break;
        default: break;
        }
    }
};

}  // namespace

KvSocketThreadState::KvSocketThreadState() = default;

KvSocketThreadState::~KvSocketThreadState() {
    if (pWnd) {
        pWnd->DestroyWindow();
        delete pWnd;
    }
    // Live objects outlive their thread's map; dead ones may be gone and are not touched.
    for (auto& entry : sockets) {
        if (KvIsSocketDead(entry.first, entry.second))
            KvForgetDeadSocket(entry.first, entry.second);
        else
            KvSocketAccess::Orphan(entry.second);
    }
}

HWND KvSocketThreadState::NotifyWindow() {
    if (pWnd && pWnd->GetSafeHwnd()) return pWnd->GetSafeHwnd();
    delete pWnd;
    pWnd = new KvSocketWnd;
    LPCTSTR className = AfxRegisterWndClass(0);
    if (!className || !pWnd->CreateEx(0, className, "Socket Notification Sink", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                      nullptr)) {
        delete pWnd;
        pWnd = nullptr;
        return nullptr;
    }
    return pWnd->GetSafeHwnd();
}

void KvSocketThreadState::DropQueuedNotifications(SOCKET hSocket) {
    HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hWnd) return;
    // Another handle's events go back into the queue in their order; Winsock's events say
    // "look again", so their place behind newer messages changes nothing.
    std::vector<MSG> others;
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY, PM_REMOVE))
        if (static_cast<SOCKET>(msg.wParam) != hSocket) others.push_back(msg);
    for (const MSG& other : others) ::PostMessageA(hWnd, other.message, other.wParam, other.lParam);
}

KvSocketThreadState* KvGetSocketState() {
    KvThreadState* state = KvGetThreadState();
    if (!state->pSocketArea) state->pSocketArea = new KvSocketThreadState;
    return static_cast<KvSocketThreadState*>(state->pSocketArea);
}

KvSocketThreadState* KvPeekSocketState() {
    KvThreadState* state = KvPeekThreadState();
    return state ? static_cast<KvSocketThreadState*>(state->pSocketArea) : nullptr;
}
