// CntSock: the connection device for TCP/IP. It connects to a host and port, or listens on a
// port and accepts one caller, and reports through the statuses and progress codes below.
// Once connected it holds the connected socket; the communications object borrows it
// (TakeSocket without release, then LendTo) and the connection closes it at hang-up. The
// borrowing device tells the connection of the peer's close.
//
// Threads: the object belongs to the thread that dials or listens: its socket events arrive
// there (the thread must pump), as do the borrowing device's (attach it on the same thread).
//
// Progress codes: 0 connecting, 1 connected, 2 hanging up, 3-16 connect failures (below).
// Connect failures, as progress and reason of status 0:
//   WSAEFAULT 8/6, WSAEINVAL 9/6, WSAEMFILE 11/6, WSAEDESTADDRREQ 7/6, WSAEAFNOSUPPORT 5/6,
//   WSAEADDRINUSE 3/1, WSAEADDRNOTAVAIL 4/6, WSAENETUNREACH 12/2, WSAENOBUFS 13/6,
//   WSAEISCONN 10/6, WSAENOTCONN 14/6, WSAETIMEDOUT 16/3, WSAECONNREFUSED 6/3, others 15/6.
#pragma once

#include <afxsock.h>

#include "classes/transport/device/cnt_settings.h"
#include "classes/win32/transport/device/connection/cnt_base.h"
#include "classes/win32/transport/device/comm/commsock.h"
#include "classes/win32/base/utl_interval.h"

class CntSock : public CntBase, public CAsyncSocket, public Comm_Sock_Owner {
public:
    enum Progress {
        kProgressConnecting = 0,
        kProgressConnected = 1,
        kProgressHangingUp = 2,
        kProgressOtherConnectError = 15,
    };
    static constexpr UINT kDefaultPort = Cnt_Socket_Settings::kDefaultPort;
    static constexpr int kListenBacklog = 5;

    CntSock();
    // A connection taken over with its connected socket (status connected).
    explicit CntSock(SOCKET hConnected);
    // Closes the sockets it holds.
    ~CntSock() override;

    // Makes its socket (any local port), reports progress 0 and status 2 and connects to
    // host:port. False, with nothing reported, when the socket cannot be made; false after
    // reporting the failure when the connect fails at once.
    bool Dial() override;
    // Status 4; a socket on the port (else status 0 reason 6, false) listening with a backlog
    // of 5 (else status 0 reason 4, false); status 3.
    bool Listen() override;
    // Progress 2; closes the connected socket (the borrowing device hears no more) and its own
    // socket; status 0 reason 0.
    bool HangUp() override;
    void GetAddress(CString& address) override { address = m_host; }
    void GetDeviceName(CString& name) override { name.Empty(); }

    // The connected socket (INVALID_SOCKET when none); with release the connection forgets
    // it and no longer closes it.
    SOCKET TakeSocket(bool release);
    // The device that borrowed the connected socket: it reports the peer's close here.
    void LendTo(Comm_Sock* pDevice);

    void SetSettings(const Cnt_Socket_Settings& settings);
    void SetHost(const CString& host) { m_host = host; }
    void SetPort(UINT port) { m_port = port; }
    UINT GetPort() const { return m_port; }
    const CString& GetHost() const { return m_host; }
    // Milliseconds since the object was made.
    DWORD GetAge() const { return m_created.Elapsed(); }
    // The error of the last failed accept (0: none).
    int GetLastAcceptError() const { return m_lastAcceptError; }
    // The number of CntSock objects alive in the process.
    static long GetLiveCount();

    // The progress code and reason of a failed connect (the table above).
    static void ConnectFailure(int error, int& progress, int& reason);

protected:
    // A caller arrived: it becomes the connected socket (progress 1, status 1). A failure is
    // recorded and reported as status 0 reason 6. A caller arriving while one is connected is
    // accepted and closed at once.
    void OnAccept(int nErrorCode) override;
    // The result of Dial: the own socket becomes the connected one (progress 1, status 1), or
    // the failure is reported (table above).
    void OnConnect(int nErrorCode) override;
    // The peer closed (own socket, or the borrowing device's): status 0, reason 5 with an
    // error, else 0.
    void OnClose(int nErrorCode) override;
    void OnPeerClosed(int nErrorCode) override;
    void OnDeviceReleased(Comm_Sock* pDevice) override;

private:
    void CloseConnected();

    UINT m_port = kDefaultPort;
    CString m_host;
    SOCKET m_hConnected = INVALID_SOCKET;
    Utl_Interval m_created;
    int m_lastAcceptError = 0;
    // Guards m_pBorrower, which the borrowing device clears from its detaching thread.
    Osc_CriticalSection m_lendLock;
    Comm_Sock* m_pBorrower OSC_GUARDED_BY(m_lendLock) = nullptr;
};
