// Winsock's own header (WSASend) before anything that includes windows.h.
#include <winsock2.h>

#include "classes/win32/transport/device/comm/commsock.h"

#include <algorithm>

#include "classes/base/exc_base.h"
#include "classes/win32/base/utl_interval.h"

namespace {
Osc_Hook<Comm_Sock_Receive> g_receive;
Osc_Hook<Comm_Sock_Send> g_send;

int ReceiveFrom(CAsyncSocket& socket, void* buffer, int length) {
    if (const Comm_Sock_Receive receive = g_receive.Get()) return receive(socket, buffer, length);
    return socket.Receive(buffer, length);
}

int SendTo(SOCKET socket, const Comm_Piece* pieces, int count, int& sent) {
    if (const Comm_Sock_Send send = g_send.Get()) return send(socket, pieces, count, sent);
    WSABUF buffers[Comm_Sock::kPiecesPerSend];
    for (int i = 0; i < count; ++i)
        buffers[i] = {static_cast<ULONG>(pieces[i].length), reinterpret_cast<CHAR*>(const_cast<BYTE*>(pieces[i].bytes))};
    DWORD taken = 0;
    const int answer = ::WSASend(socket, buffers, static_cast<DWORD>(count), &taken, 0, nullptr, nullptr);
    sent = static_cast<int>(taken);
    return answer;
}
}  // namespace

Osc_Hook<Comm_Sock_Receive>& Comm_Sock_ReceiveHook() { return g_receive; }
Osc_Hook<Comm_Sock_Send>& Comm_Sock_SendHook() { return g_send; }

Comm_Sock_Socket::Comm_Sock_Socket() : m_writable(FALSE, FALSE), m_readable(FALSE, FALSE) {}

void Comm_Sock_Socket::RecordError(int nErrorCode) {
    int none = 0;
    m_notifiedError.compare_exchange_strong(none, nErrorCode);
}

void Comm_Sock_Socket::OnReceive(int nErrorCode) {
    if (nErrorCode) {
        RecordError(nErrorCode);
        m_writable.SetEvent();
    }
    m_readable.SetEvent();
}

void Comm_Sock_Socket::OnSend(int nErrorCode) {
    if (nErrorCode) {
        RecordError(nErrorCode);
        m_readable.SetEvent();
    }
    m_writable.SetEvent();
}

void Comm_Sock_Socket::OnClose(int nErrorCode) {
    if (nErrorCode) RecordError(nErrorCode);
    m_peerClosed = true;
    // The reader finds the end (or the error) at its next look; a writer learns it from its
    // next send.
    m_readable.SetEvent();
    m_writable.SetEvent();
    Osc_Lock lock(m_ownerLock);
    if (m_pOwner) m_pOwner->OnPeerClosed(nErrorCode);
}

void Comm_Sock_Socket::ForgetEvents() {
    m_notifiedError = 0;
    m_peerClosed = false;
    m_readable.ResetEvent();
    m_writable.ResetEvent();
}

void Comm_Sock_Socket::SetOwner(Comm_Sock_Owner* pOwner) {
    Osc_Lock lock(m_ownerLock);
    m_pOwner = pOwner;
}

Comm_Sock_Owner* Comm_Sock_Socket::GetOwner() {
    Osc_Lock lock(m_ownerLock);
    return m_pOwner;
}

Comm_Sock::Comm_Sock(SOCKET hSocket) { Attach(hSocket); }

Comm_Sock::~Comm_Sock() { Detach(); }

void Comm_Sock::Attach(SOCKET hSocket) {
    if (IsAttached()) EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kAlreadyAttached));
    if (hSocket == 0 || hSocket == INVALID_SOCKET) EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kBadSocketHandle));
    m_socket.ForgetEvents();
    m_pendingReadError = -1;
    m_abortRead = false;
    m_abortWrite = false;
    // Only the close is announced: reads and writes look at the socket's own readiness, and
    // every notice of readable or writable bytes would cost a message to the owner's thread
    // and a wake-up of the waiting transfer for each piece that passes.
    if (!m_socket.Attach(hSocket, FD_CLOSE))
        EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kAttachFailed, CAsyncSocket::GetLastError()));
}

void Comm_Sock::Detach() {
    if (!IsAttached()) return;
    m_socket.Detach();
    Comm_Sock_Owner* pOwner = m_socket.GetOwner();
    m_socket.SetOwner(nullptr);
    if (pOwner) pOwner->OnDeviceReleased(this);
}

bool Comm_Sock::AbortRead() {
    m_abortRead = true;
    m_socket.m_readable.SetEvent();
    return true;
}

bool Comm_Sock::AbortWrite() {
    m_abortWrite = true;
    m_socket.m_writable.SetEvent();
    return true;
}

int Comm_Sock::Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) {
    if (length <= 0) {
        m_readAborted = m_abortRead.exchange(false);
        return 0;
    }
    m_readAborted = false;
    // An abort is used up only by the read it ends: one that comes while a read completes
    // anyway ends the next read instead of being lost (the link's threads stop on it).
    bool aborted = false;
    const int pending = m_pendingReadError.exchange(-1);
    if (pending >= 0) EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kUnclassified, pending));

    const Utl_Interval start;
    Utl_Interval sinceLastByte;
    int count = 0;
    int wanted = length;
    while (count < wanted) {
        // An abort ends the read whatever the peer sends: a peer that never pauses must not
        // keep the reader from seeing it.
        if (m_abortRead.exchange(false)) {
            aborted = true;
            break;
        }
        const int asked = wanted - count;
        const int received = ReceiveFrom(m_socket, buffer + count, asked);
        int failure = -1;  // -1: none; 0: the peer closed; else the socket error
        if (received > 0) {
            count += received;
            sinceLastByte.Restamp();
            // Fewer bytes than asked for emptied the socket: a read that waits no interval
            // returns them without asking the socket once more (every look at it is a call
            // to the system's server).
            if (interval == 0 && received < asked) break;
            continue;
        }
        if (received == 0) {
            failure = 0;
        } else {
            const int error = CAsyncSocket::GetLastError();
            if (error != WSAEWOULDBLOCK) failure = error;
            else if (m_socket.GetNotifiedError()) failure = m_socket.GetNotifiedError();
        }
        if (failure >= 0) {
            // What came before the end is delivered; the end is reported by the next read.
            if (count > 0) {
                m_pendingReadError = failure;
                break;
            }
            EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kUnclassified, failure));
        }
        DWORD left = start.Remaining(timeout);
        if (count > 0) left = std::min(left, sinceLastByte.Remaining(interval));
        if (left < 1) break;
        WaitUntilReadable(std::min(left, kLongestWait));
    }
    m_readAborted = aborted;
    return count;
}

void Comm_Sock::WaitUntilReadable(DWORD milliseconds) { WaitForSocket(false, milliseconds); }

void Comm_Sock::WaitForSocket(bool writing, DWORD milliseconds) {
    // An abort ends the wait before it starts. Its flag is looked at, not its event: each look
    // at an event is a call to the system's server, and a busy transfer waits thousands of
    // times a second.
    if ((writing ? m_abortWrite : m_abortRead).load()) return;
    // The socket's own readiness ends it as soon as bytes (or room for them), the close or an
    // error arrive, whether or not the owner pumps.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(m_socket.m_hSocket, &ready);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(m_socket.m_hSocket, &failed);
    timeval wait = {static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000 * 1000)};
    if (::select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, &failed, &wait) == SOCKET_ERROR)
        ::WaitForSingleObject((writing ? m_socket.m_writable : m_socket.m_readable).m_hObject, milliseconds);
}

int Comm_Sock::Write(const BYTE* data, int length, DWORD timeout) {
    if (length <= 0) return 0;
    Comm_Piece piece = {data, length};
    return WriteGathered(&piece, 1, timeout);
}

int Comm_Sock::WriteGathered(Comm_Piece* pieces, int count, DWORD timeout) {
    const Utl_Interval start;
    int total = 0;
    for (;;) {
        while (count > 0 && pieces->length <= 0) {
            ++pieces;
            --count;
        }
        if (count == 0) break;
        int sent = 0;
        if (SendTo(m_socket.m_hSocket, pieces, std::min(count, kPiecesPerSend), sent) != SOCKET_ERROR) {
            total += sent;
            // On past the pieces taken whole, and into the one taken in part.
            while (count > 0 && sent >= pieces->length) {
                sent -= pieces->length;
                ++pieces;
                --count;
            }
            if (count > 0) {
                pieces->bytes += sent;
                pieces->length -= sent;
            }
            continue;
        }
        const int error = CAsyncSocket::GetLastError();
        if (error != WSAEWOULDBLOCK) EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kUnclassified, error));
        if (m_socket.GetNotifiedError())
            EXC_THROW(new Comm_Sock_Error(Comm_Sock_Error::kUnclassified, m_socket.GetNotifiedError()));
        const DWORD left = start.Remaining(timeout);
        if (left < 1) break;
        // Each wait is short so that an abort is seen even during a very long time-out. As for
        // reads, an abort is used up only by the write it ends: one that came while earlier
        // writes went through without waiting ends this one.
        WaitForSocket(true, std::min(left, kLongestWait));
        if (m_abortWrite.exchange(false)) break;
    }
    return total;
}
