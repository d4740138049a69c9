// What the socket area keeps per thread: the hidden window to which Winsock posts the
// events of the thread's sockets, and the map from handles to the objects that stand for
// them. Internal to the library; only its own thread touches it.
#pragma once

#include <unordered_map>

#include "afxsock.h"
#include "thread_state.h"

// Reaches the private parts of CAsyncSocket from the area's own functions.
struct KvSocketAccess {
    // The owning thread ends: the object keeps its handle but gets no more events.
    static void Orphan(CAsyncSocket* pSocket) {
        pSocket->m_dwOwnerThreadId = 0;
        pSocket->m_hWndNotify = nullptr;
    }
};

// Handles that another thread than their owner let go of, with the object that stood for
// them: the owner's map still holds the pair (the object may be deleted by now) until the
// owner handles WM_SOCKET_DEAD. Process-wide, under a lock of its own.
void KvMarkSocketDead(SOCKET hSocket, const CAsyncSocket* pSocket);
bool KvIsSocketDead(SOCKET hSocket, const CAsyncSocket* pSocket);
// On the owning thread: unmaps the dead pairs of the handle and forgets them.
void KvBuryDeadSocket(SOCKET hSocket);
// Forgets one dead pair without touching any map (its thread's map is going).
void KvForgetDeadSocket(SOCKET hSocket, const CAsyncSocket* pSocket);

struct KvSocketThreadState : KvThreadArea {
    KvSocketThreadState();
    // Destroys the window; objects still mapped keep their handles.
    ~KvSocketThreadState() override;

    // The window, made when first needed; null when it cannot be made.
    HWND NotifyWindow();
    // Takes out the queued notifications of the handle, keeping the others.
    void DropQueuedNotifications(SOCKET hSocket);

    CWnd* pWnd = nullptr;  // owned
    std::unordered_map<SOCKET, CAsyncSocket*> sockets;
};

// The calling thread's socket state, made when missing.
KvSocketThreadState* KvGetSocketState();
// The calling thread's socket state, or null when it has none.
KvSocketThreadState* KvPeekSocketState();
