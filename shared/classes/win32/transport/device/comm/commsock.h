// The byte device over a connected TCP socket: non-blocking sends and receives. Reliable: the
// communications object passes bytes straight through.
//
// Threads: the device belongs to the thread that attached it (the constructor or Attach).
// That thread receives the socket's close notice and must pump messages while the device is
// in use, so the connection hears of the peer's close. Reads and writes wait on the socket's
// own readiness, whoever pumps: the device asks for no notice of readable or writable bytes,
// each of which would cost a message to the owner's thread and a wake-up on the way. Each
// wait lasts at most kLongestWait. One reader and one writer at a time, on any threads;
// AbortRead and AbortWrite from any thread (seen within kLongestWait). Detach on any thread
// (the socket area forgets the handle on the owner's next pump).
#pragma once

#include <afxsock.h>

#include <atomic>
#include <functional>

#include "classes/transport/device/comm_base.h"
#include "classes/transport/device/comm_piece.h"
#include "classes/transport/device/commsock_error.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

class Comm_Sock;

// The connection that lent its socket to a device learns through this what becomes of it.
class Comm_Sock_Owner {
public:
    // The peer closed the connection (error 0: cleanly). On the device's owning thread.
    virtual void OnPeerClosed(int nErrorCode) = 0;
    // The device let go of the socket (Detach or destruction). On the detaching thread.
    virtual void OnDeviceReleased(Comm_Sock* pDevice) = 0;

protected:
    virtual ~Comm_Sock_Owner() = default;
};

// The device's socket object: its events set the wake-up events. An event that carries an
// error (and the peer's close) is recorded for the reader and the writer and sets both;
// nothing is thrown on the socket window's thread. The wake-up events also carry the aborts,
// for a wait that cannot look at the socket.
class Comm_Sock_Socket : public CAsyncSocket {
public:
    Comm_Sock_Socket();

    Osc_Event m_writable;  // auto-reset, set by a write event, an error or an abort
    Osc_Event m_readable;  // auto-reset, set by a read event, an error or an abort

    // The first error an event carried (0: none).
    int GetNotifiedError() const { return m_notifiedError; }
    bool HasPeerClosed() const { return m_peerClosed; }
    void ForgetEvents();

    // The connection told about the peer's close, or null. Any thread.
    void SetOwner(Comm_Sock_Owner* pOwner);
    Comm_Sock_Owner* GetOwner();

protected:
    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    void OnClose(int nErrorCode) override;

private:
    void RecordError(int nErrorCode);

    std::atomic<int> m_notifiedError{0};
    std::atomic<bool> m_peerClosed{false};
    // The owner is set by the connection and read by the events.
    Osc_CriticalSection m_ownerLock;
    Comm_Sock_Owner* m_pOwner OSC_GUARDED_BY(m_ownerLock) = nullptr;
};

// How the device takes bytes from its socket: CAsyncSocket::Receive's answer (bytes, 0 at
// the peer's close, SOCKET_ERROR with the socket error set). Wine's sockets report a
// connection reset to a reader as a close; tests give the reset through this seam. Empty: the
// socket's own Receive.
using Comm_Sock_Receive = std::function<int(CAsyncSocket& socket, void* buffer, int length)>;
Osc_Hook<Comm_Sock_Receive>& Comm_Sock_ReceiveHook();

// How the device gives bytes to its socket: one send of the pieces' bytes in their order
// (at most Comm_Sock::kPiecesPerSend pieces), answered as WSASend answers (0 with the bytes
// taken in sent, or SOCKET_ERROR with the socket error set). A socket takes part of a send
// only when its room runs out; tests make sends take part, or none, through this seam.
// Empty: WSASend.
using Comm_Sock_Send = std::function<int(SOCKET socket, const Comm_Piece* pieces, int count, int& sent)>;
Osc_Hook<Comm_Sock_Send>& Comm_Sock_SendHook();

class Comm_Sock : public Comm_Base {
public:
    // Longest single wait of a read or a write between two looks at the socket, so that an
    // abort is seen.
    static constexpr DWORD kLongestWait = 100;

    // Attaches at once (see Attach).
    explicit Comm_Sock(SOCKET hSocket);
    // Detaches; the socket stays open.
    ~Comm_Sock() override;

    // Throws Comm_Sock_Error kAlreadyAttached when a socket is held, kBadSocketHandle for 0
    // or INVALID_SOCKET, kAttachFailed when its events cannot be asked for.
    void Attach(SOCKET hSocket);
    // Lets go of the socket without closing it (the connection owns it) and tells the owner.
    void Detach() override;
    bool AbortRead() override;
    // Reads until length bytes came, or the time-out passed, or (once a byte came) no byte
    // came for the interval, or an abort came (also while the peer keeps sending). With an
    // interval of 0 it returns what the socket had as soon as a byte came. The peer's close
    // or a socket failure (a reset among them) throws Comm_Sock_Error kUnclassified, with the
    // socket error as its primary error; bytes that came before it are returned first and the
    // next read throws.
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override;
    bool AbortWrite() override;
    bool WaitForSendComplete(DWORD) override { return true; }
    // Writes until every byte is taken or the time-out passed; a failure of the socket throws
    // Comm_Sock_Error kUnclassified.
    int Write(const BYTE* data, int length, DWORD timeout) override;
    // Pieces given to one send at most: Wine hands them to one sendmsg, which refuses more
    // than 1024. A link's send block of 64 KB of encrypted bytes (a 0xFF in about 256, each
    // run of them two pieces) goes in one send: every send is a call to Wine's server.
    static constexpr int kPiecesPerSend = 1024;
    // Writes the pieces' bytes in their order as Write writes one buffer's, each send given
    // the pieces not yet taken whole (kPiecesPerSend of them at most). Returns the bytes
    // taken. The pieces are moved on past what went out (their bytes are only read).
    int WriteGathered(Comm_Piece* pieces, int count, DWORD timeout);
    bool IsAttached() override { return m_socket.m_hSocket != INVALID_SOCKET; }
    bool IsReliable() override { return true; }
    bool HasLineError() override { return false; }

    SOCKET GetSocket() const { return m_socket.m_hSocket; }
    // The connection whose socket this is; told about the peer's close and the detach.
    void SetOwner(Comm_Sock_Owner* pOwner) { m_socket.SetOwner(pOwner); }
    // The owner goes (it closes the socket): it is told nothing more.
    void ReleaseOwner() { m_socket.SetOwner(nullptr); }

protected:
    Comm_Sock_Socket m_socket;
    std::atomic<bool> m_abortWrite{false};
    std::atomic<bool> m_abortRead{false};
    // The last read ended by an abort (reader only): a device that reads again on its own
    // behalf (telnet commands without data) stops there.
    bool m_readAborted = false;

private:
    // Waits at most that long for the socket to have something to read (bytes, its close or
    // an error) or for the read to be aborted.
    void WaitUntilReadable(DWORD milliseconds);
    // Waits at most that long for the socket to be readable (or writable), closed or failed,
    // or for the transfer to be aborted.
    void WaitForSocket(bool writing, DWORD milliseconds);

    // A failure that ended a read after some bytes had come: thrown by the next read.
    std::atomic<int> m_pendingReadError{-1};  // -1: none; 0: the peer closed; else the socket error
};
