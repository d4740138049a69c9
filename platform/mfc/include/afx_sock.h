// CAsyncSocket: a Winsock 1.1 socket as an object whose network events arrive as calls of
// its virtual On* handlers.
//
// Thread ownership: a socket object belongs to the thread that attached its handle (Create,
// Socket, Attach, or Accept into it). The events of the handle are posted (WSAAsyncSelect)
// to a hidden window of that thread and reach the handlers only on that thread and only
// while it pumps messages. Detach, Close and destruction may happen on any thread: on
// another one the events stop at once and the owning thread forgets the handle when it next
// pumps (events already queued are dropped). Receive and Send may be called from any thread.
//
// An attached handle is non-blocking: Connect, Receive, Send and Accept fail with
// WSAEWOULDBLOCK where a blocking socket would wait, and the matching event follows.
#pragma once

#include "afx_object.h"
#include "afx_string.h"

class CAsyncSocket : public CObject {
    DECLARE_DYNAMIC(CAsyncSocket)
public:
    // The six events, the default of every call that takes an event mask.
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
    // ShutDown's directions.
    enum { receives = 0, sends = 1, both = 2 };

    SOCKET m_hSocket = INVALID_SOCKET;

    CAsyncSocket() = default;
    // Closes an attached handle.
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    operator SOCKET() const { return m_hSocket; }

    // A new socket bound to the port (0: any) and the address (dotted or a host name; null:
    // every local address), with the events asked for. FALSE (the system's error in
    // GetLastError) when any step fails; nothing is left open then.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = kAllEvents,
                LPCTSTR lpszSocketAddress = nullptr);
    // A new socket, not bound, with the events asked for.
    BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = kAllEvents, int nProtocolType = 0,
                int nAddressFormat = PF_INET);
    BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = nullptr);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    // Connects to a dotted address or a host name (looked up, blocking). On an attached
    // handle FALSE with WSAEWOULDBLOCK means the result will come as OnConnect.
    BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    BOOL Listen(int nConnectionBacklog = 5);
    // Takes the next caller into rConnectedSocket (which must hold no handle), attached on
    // the calling thread with all six events.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr, int* lpSockAddrLen = nullptr);

    // Makes the object stand for the handle on the calling thread and asks for the events.
    // FALSE when the object holds a handle already, the handle is invalid or the events
    // cannot be asked for (then nothing is attached).
    BOOL Attach(SOCKET hSocket, long lEvent = kAllEvents);
    // Stops the events and forgets the handle without closing it; returns it (INVALID_SOCKET
    // when none was held). Notifications already queued for it are dropped.
    SOCKET Detach();
    // Closes the handle (nothing when none is held); queued notifications are dropped.
    virtual void Close();
    // Changes the events asked for (0: none).
    BOOL AsyncSelect(long lEvent = kAllEvents);

    // The count of bytes, 0 when the peer closed, SOCKET_ERROR on failure.
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    BOOL ShutDown(int nHow = sends);

    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
    BOOL IOCtl(long lCommand, DWORD* lpArgument);

    // The calling thread's last socket error.
    static int PASCAL GetLastError();
    // The object attached to the handle on the calling thread, or null.
    static CAsyncSocket* PASCAL LookupHandle(SOCKET hSocket);

    // ---- Overridables: one network event each, on the owning thread, with the event's
    // error code (0: none). The defaults do nothing. ----------------------------------------
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

private:
    friend struct KvSocketAccess;
    // Unmaps the handle on the owning thread and drops its queued notifications.
    void ForgetHandle();

    DWORD m_dwOwnerThreadId = 0;  // the thread that attached the handle; 0 while none is held
    HWND m_hWndNotify = nullptr;  // that thread's socket window
};

// Starts Winsock 1.1 for the process (once; later calls only report). TRUE when it runs;
// the system's start-up data is copied into lpwsaData when given.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData = nullptr);
