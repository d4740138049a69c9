// Attaching and detaching socket handles: the owning thread's map and the events posted to
// its hidden window.
#include <mutex>
#include <set>
#include <utility>

#include "sock_state.h"

// Ties a socket handle to one CAsyncSocket on the thread that attaches it, so that Winsock's
// events, posted to that thread's hidden window, find their object through the thread's map.
// Attach enters the pair and selects the events; Detach and Close stop the events and take the
// pair out through ForgetHandle. A thread that is not the owner must not touch the owner's map, so
// it records the pair in a process-wide set of dead pairs and posts WM_SOCKET_DEAD, on which the
// owner cleans up.
IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

namespace {

std::mutex& DeadLock() {
    static std::mutex lock;
    return lock;
}
// Ordered by handle first, so the pairs of one handle lie side by side and KvBuryDeadSocket can
// walk them as a range. Access it only while holding DeadLock().
std::set<std::pair<SOCKET, const void*>>& DeadSockets() {
    static std::set<std::pair<SOCKET, const void*>> dead;
    return dead;
}

}  // namespace

void KvMarkSocketDead(SOCKET hSocket, const CAsyncSocket* pSocket) {
    std::lock_guard<std::mutex> hold(DeadLock());
    DeadSockets().insert({hSocket, pSocket});
}

bool KvIsSocketDead(SOCKET hSocket, const CAsyncSocket* pSocket) {
    std::lock_guard<std::mutex> hold(DeadLock());
    return DeadSockets().count({hSocket, pSocket}) != 0;
}

void KvForgetDeadSocket(SOCKET hSocket, const CAsyncSocket* pSocket) {
    std::lock_guard<std::mutex> hold(DeadLock());
    DeadSockets().erase({hSocket, pSocket});
}

void KvBuryDeadSocket(SOCKET hSocket) {
    KvSocketThreadState* state = KvPeekSocketState();
    std::lock_guard<std::mutex> hold(DeadLock());
    auto& dead = DeadSockets();
    for (auto it = dead.lower_bound({hSocket, nullptr}); it != dead.end() && it->first == hSocket;) {
        if (state) {
            auto mapped = state->sockets.find(hSocket);
            // The handle may by now be mapped to another object; only an entry that still names
            // the dead object goes.
            if (mapped != state->sockets.end() && mapped->second == it->second) state->sockets.erase(mapped);
        }
        it = dead.erase(it);
    }
}

CAsyncSocket::~CAsyncSocket() { Close(); }

CAsyncSocket* PASCAL CAsyncSocket::LookupHandle(SOCKET hSocket) {
    KvSocketThreadState* state = KvPeekSocketState();
    if (!state) return nullptr;
    auto it = state->sockets.find(hSocket);
    // A dead pair counts as not found, because its object may already be deleted.
    if (it == state->sockets.end() || KvIsSocketDead(hSocket, it->second)) return nullptr;
    return it->second;
}

// On failure the handle is still open and remains the caller's to close, as Socket and Accept do.
BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent) {
    if (hSocket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(m_hSocket != INVALID_SOCKET ? WSAEISCONN : WSAENOTSOCK);
        return FALSE;
    }
    KvSocketThreadState* state = KvGetSocketState();
    HWND hWnd = state->NotifyWindow();
    if (!hWnd) {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // Another live object of this thread that stood for the same handle lets go of it.
    if (CAsyncSocket* pPrevious = LookupHandle(hSocket)) {
        if (pPrevious != this) {
            pPrevious->m_hSocket = INVALID_SOCKET;
            pPrevious->m_dwOwnerThreadId = 0;
            pPrevious->m_hWndNotify = nullptr;
        }
    }
    // Must come before the new entry: a new object can lie at the address of a dead one, and a
    // leftover pair would make LookupHandle refuse it.
    KvBuryDeadSocket(hSocket);
    state->sockets[hSocket] = this;
    m_hSocket = hSocket;
    m_dwOwnerThreadId = ::GetCurrentThreadId();
    m_hWndNotify = hWnd;
    if (AsyncSelect(lEvent)) return TRUE;
    // Saved so that undoing the entry cannot change the error the caller reads.
    const int error = ::WSAGetLastError();
    state->sockets.erase(hSocket);
    m_hSocket = INVALID_SOCKET;
    m_dwOwnerThreadId = 0;
    m_hWndNotify = nullptr;
    ::WSASetLastError(error);
    return FALSE;
}

// Each call replaces the handle's earlier event selection, and WSAAsyncSelect also makes the
// socket non-blocking.
BOOL CAsyncSocket::AsyncSelect(long lEvent) {
    if (m_hSocket == INVALID_SOCKET || !m_hWndNotify) {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return ::WSAAsyncSelect(m_hSocket, m_hWndNotify, WM_SOCKET_NOTIFY, lEvent) != SOCKET_ERROR;
}

void CAsyncSocket::ForgetHandle() {
    if (m_dwOwnerThreadId == ::GetCurrentThreadId()) {
        if (KvSocketThreadState* state = KvPeekSocketState()) {
            auto it = state->sockets.find(m_hSocket);
            if (it != state->sockets.end() && it->second == this) state->sockets.erase(it);
            // Events already queued would otherwise reach a later object if the system gives out
            // the same handle value again.
            state->DropQueuedNotifications(m_hSocket);
        }
    } else if (m_hWndNotify) {
        // The owner's map is its own: the owner unmaps the handle when it handles the message.
        KvMarkSocketDead(m_hSocket, this);
        ::PostMessageA(m_hWndNotify, WM_SOCKET_DEAD, static_cast<WPARAM>(m_hSocket), 0);
    }
    m_hSocket = INVALID_SOCKET;
    m_dwOwnerThreadId = 0;
    m_hWndNotify = nullptr;
}

SOCKET CAsyncSocket::Detach() {
    const SOCKET hSocket = m_hSocket;
    if (hSocket == INVALID_SOCKET) return INVALID_SOCKET;
    // No more events; the handle stays open and non-blocking.
    if (m_hWndNotify) ::WSAAsyncSelect(hSocket, m_hWndNotify, 0, 0);
    ForgetHandle();
    return hSocket;
}

void CAsyncSocket::Close() {
    const SOCKET hSocket = m_hSocket;
    if (hSocket == INVALID_SOCKET) return;
    if (m_hWndNotify) ::WSAAsyncSelect(hSocket, m_hWndNotify, 0, 0);
    // Forgotten before closesocket, since a closed handle's value can be reused at once by another
    // thread.
    ForgetHandle();
    ::closesocket(hSocket);
}

// The handlers do nothing unless a derived class overrides them; the argument is the event's
// Winsock error, 0 for success.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
