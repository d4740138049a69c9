/*
 * Makes one TCP connection, either by calling out or by accepting a caller, and turns socket
 * events into statuses and progress codes. Two handles are in play: the object's own CAsyncSocket,
 * which dials or listens, and m_hConnected, which carries the call. OnConnect moves the first into
 * the second, while OnAccept fills the second and leaves the listener open. CloseConnected must
 * cut the borrowing device off before the handle is closed.
 */
#include "classes/win32/transport/device/comm/cntsock.h"

#include <atomic>

namespace {

std::atomic<long> s_liveCount{0};

struct Connect_Failure {
    int error;
    int progress;
    int reason;
};

const Connect_Failure kConnectFailures[] = {
    {WSAEFAULT, 8, CntBase::kReasonDeviceError},
    {WSAEINVAL, 9, CntBase::kReasonDeviceError},
    {WSAEMFILE, 11, CntBase::kReasonDeviceError},
    {WSAEDESTADDRREQ, 7, CntBase::kReasonDeviceError},
    {WSAEAFNOSUPPORT, 5, CntBase::kReasonDeviceError},
    {WSAEADDRINUSE, 3, CntBase::kReasonBusy},
    {WSAEADDRNOTAVAIL, 4, CntBase::kReasonDeviceError},
    {WSAENETUNREACH, 12, CntBase::kReasonNoDialTone},
    {WSAENOBUFS, 13, CntBase::kReasonDeviceError},
    {WSAEISCONN, 10, CntBase::kReasonDeviceError},
    {WSAENOTCONN, 14, CntBase::kReasonDeviceError},
    {WSAETIMEDOUT, 16, CntBase::kReasonNoAnswer},
    {WSAECONNREFUSED, 6, CntBase::kReasonNoAnswer},
};

}  // namespace

CntSock::CntSock() { ++s_liveCount; }

CntSock::CntSock(SOCKET hConnected) : m_hConnected(hConnected) {
    ++s_liveCount;
    if (hConnected != INVALID_SOCKET) SetStatus(kConnected, kReasonNormal);
}

CntSock::~CntSock() {
    CloseConnected();
    Close();
    --s_liveCount;
}

long CntSock::GetLiveCount() { return s_liveCount; }

void CntSock::SetSettings(const Cnt_Socket_Settings& settings) {
    m_port = settings.m_port;
    m_host = settings.m_host;
}

void CntSock::ConnectFailure(int error, int& progress, int& reason) {
    for (const Connect_Failure& failure : kConnectFailures) {
        // An error in the table gives its own pair: WSAECONNREFUSED yields progress 6 and
        // kReasonNoAnswer. One that is not listed falls through to progress 15 and
        // kReasonDeviceError.
        if (failure.error == error) {
            progress = failure.progress;
            reason = failure.reason;
            return;
        }
    }
    progress = kProgressOtherConnectError;
    reason = kReasonDeviceError;
}

bool CntSock::Dial() {
    // The socket of an earlier try goes first.
    Close();
    if (!Create(0, SOCK_STREAM, kAllEvents)) return false;
    PostProgress(kProgressConnecting);
    SetStatus(kConnecting, kReasonNormal);
    // The socket does not block, so Connect normally fails with WSAEWOULDBLOCK and the outcome
    // comes later through OnConnect. A failure known at once is passed to OnConnect here, so both
    // ways report alike.
    if (Connect(m_host, m_port)) return true;
    const int error = GetLastError();
    if (error == WSAEWOULDBLOCK) return true;
    OnConnect(error);
    return false;
}

bool CntSock::Listen() {
    Close();
    SetStatus(kPreparingToListen, kReasonNormal);
    if (!Create(m_port, SOCK_STREAM, kAllEvents)) {
        SetStatus(kDisconnected, kReasonDeviceError);
        return false;
    }
    if (!CAsyncSocket::Listen(kListenBacklog)) {
        Close();
        SetStatus(kDisconnected, kReasonCannotSetUp);
        return false;
    }
    SetStatus(kListening, kReasonNormal);
    return true;
}

void CntSock::CloseConnected() {
    {
        // The device keeps the handle until it detaches; it tells us nothing more.
        Osc_Lock lock(m_lendLock);
        // The borrower is told under the lock, because OnDeviceReleased may clear the pointer from
        // another thread, and before closesocket, so that it has let go of its owner when the
        // handle dies.
        if (m_pBorrower) m_pBorrower->ReleaseOwner();
        m_pBorrower = nullptr;
    }
    if (m_hConnected != INVALID_SOCKET) ::closesocket(m_hConnected);
    m_hConnected = INVALID_SOCKET;
}

bool CntSock::HangUp() {
    PostProgress(kProgressHangingUp);
    CloseConnected();
    Close();
    SetStatus(kDisconnected, kReasonNormal);
    return true;
}

SOCKET CntSock::TakeSocket(bool release) {
    const SOCKET hSocket = m_hConnected;
    if (release) m_hConnected = INVALID_SOCKET;
    return hSocket;
}

void CntSock::LendTo(Comm_Sock* pDevice) {
    Osc_Lock lock(m_lendLock);
    m_pBorrower = pDevice;
    if (pDevice) pDevice->SetOwner(this);
}

void CntSock::OnAccept(int nErrorCode) {
    int error = nErrorCode;
    CAsyncSocket accepted;
    if (!error && !Accept(accepted)) {
        error = GetLastError();
        // Another event had taken the caller already.
        if (error == WSAEWOULDBLOCK) return;
    }
    if (error) {
        m_lastAcceptError = error;
        SetStatus(kDisconnected, kReasonDeviceError);
        return;
    }
    // One caller at a time: a second one hears a close instead of waiting unanswered.
    if (m_hConnected != INVALID_SOCKET) return;
    // Detach takes the handle out of the local socket, whose destructor would close it; that same
    // destructor is what drops a second caller above.
    m_hConnected = accepted.Detach();
    PostProgress(kProgressConnected);
    SetStatus(kConnected, kReasonNormal);
}

void CntSock::OnConnect(int nErrorCode) {
    if (nErrorCode == 0) {
        m_hConnected = Detach();
        PostProgress(kProgressConnected);
        SetStatus(kConnected, kReasonNormal);
        return;
    }
    int progress = 0;
    int reason = 0;
    ConnectFailure(nErrorCode, progress, reason);
    PostProgress(progress);
    SetStatus(kDisconnected, reason);
}

void CntSock::OnClose(int nErrorCode) { OnPeerClosed(nErrorCode); }

void CntSock::OnPeerClosed(int nErrorCode) {
    // m_hConnected stays set after the peer's close, so OnAccept turns new callers away until
    // HangUp closes it or TakeSocket releases it.
    SetStatus(kDisconnected, nErrorCode ? kReasonRemoteHangUp : kReasonNormal);
}

void CntSock::OnDeviceReleased(Comm_Sock* pDevice) {
    Osc_Lock lock(m_lendLock);
    // The comparison keeps a late release by an earlier device from clearing the one that borrowed
    // since.
    if (m_pBorrower == pDevice) m_pBorrower = nullptr;
}
