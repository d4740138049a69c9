// The socket calls of CAsyncSocket: creation, binding, connecting, listening, accepting and
// the transfers. Each is one Winsock call (host names are looked up first).
#include <cstring>

#include "sock_state.h"

namespace {

// Fills an IPv4 address from a dotted address or a host name (null or empty: any address).
// FALSE with WSAEINVAL when the name cannot be resolved.
BOOL FillAddress(SOCKADDR_IN& address, LPCTSTR lpszAddress, UINT nPort) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    // Ports travel high byte first: 80 is 0x0050 and is stored as the bytes 00 50.
    address.sin_port = ::htons(static_cast<u_short>(nPort));
    if (!lpszAddress || !*lpszAddress) {
        address.sin_addr.s_addr = ::htonl(INADDR_ANY);
        return TRUE;
    }
    address.sin_addr.s_addr = ::inet_addr(lpszAddress);
    // Text that inet_addr does not accept gives INADDR_NONE and is looked up as a host name
    // instead.
    if (address.sin_addr.s_addr != INADDR_NONE) return TRUE;
    // This lookup blocks the calling thread until the resolver answers, even though the socket
    // itself is non-blocking.
    const hostent* host = ::gethostbyname(lpszAddress);
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // Only the host's first address is used; it is already in network order, so it is copied
    // without conversion.
    std::memcpy(&address.sin_addr, host->h_addr_list[0], sizeof address.sin_addr);
    return TRUE;
}

BOOL AddressText(const SOCKADDR_IN& address, CString& rAddress, UINT& rPort) {
    // inet_ntoa returns a buffer that Winsock reuses, so the text is copied into the string right
    // away.
    rAddress = ::inet_ntoa(address.sin_addr);
    rPort = ::ntohs(address.sin_port);
    return TRUE;
}

}  // namespace

// Opens and attaches the socket, then binds it; port 0 lets the system pick a free one, which
// GetSockName can report.
BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress) {
    if (!Socket(nSocketType, lEvent)) return FALSE;
    if (Bind(nSocketPort, lpszSocketAddress)) return TRUE;
    // Close makes Winsock calls of its own, so the bind error is kept and put back. Afterwards the
    // object is empty and Create may be tried again.
    const int error = ::WSAGetLastError();
    Close();
    ::WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat) {
    if (m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    const SOCKET hSocket = ::socket(nAddressFormat, nSocketType, nProtocolType);
    if (hSocket == INVALID_SOCKET) return FALSE;
    // Attach does not close a handle it fails to take, so it is closed here.
    if (Attach(hSocket, lEvent)) return TRUE;
    const int error = ::WSAGetLastError();
    ::closesocket(hSocket);
    ::WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress) {
    SOCKADDR_IN address;
    if (!FillAddress(address, lpszSocketAddress, nSocketPort)) return FALSE;
    return Bind(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    return ::bind(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
    // FillAddress would turn an empty host into INADDR_ANY, which suits Bind but is no
    // destination.
    if (!lpszHostAddress || !*lpszHostAddress) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKADDR_IN address;
    if (!FillAddress(address, lpszHostAddress, nHostPort)) return FALSE;
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

// On a non-blocking socket a connection under way shows as FALSE with WSAEWOULDBLOCK; the outcome
// then comes through OnConnect if FD_CONNECT was selected.
BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    return ::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog) { return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    // Checked before ::accept, so that a waiting connection is not taken off the queue with no
    // object to hold it.
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    const SOCKET hAccepted = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (hAccepted == INVALID_SOCKET) return FALSE;
    // Attaching maps the new handle on the calling thread and sends its events to that thread's
    // window, whichever thread owns the listener.
    if (rConnectedSocket.Attach(hAccepted)) return TRUE;
    const int error = ::WSAGetLastError();
    ::closesocket(hAccepted);
    ::WSASetLastError(error);
    return FALSE;
}

// Returns the bytes read, 0 when the peer has closed its side of a stream, or SOCKET_ERROR;
// WSAEWOULDBLOCK then only means that nothing has arrived yet.
int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
    return ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

// May take fewer bytes than asked: if 1000 are passed and 600 returned, the caller must send the
// other 400 itself.
int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
    return ::send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

// Ends sending, receiving or both, but the handle stays open and attached until Close.
BOOL CAsyncSocket::ShutDown(int nHow) { return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR; }

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort) {
    SOCKADDR_IN address = {};
    // Goes in as the room available and comes back as the size written.
    int length = sizeof address;
    if (::getpeername(m_hSocket, reinterpret_cast<SOCKADDR*>(&address), &length) == SOCKET_ERROR) return FALSE;
    return AddressText(address, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort) {
    SOCKADDR_IN address = {};
    int length = sizeof address;
    if (::getsockname(m_hSocket, reinterpret_cast<SOCKADDR*>(&address), &length) == SOCKET_ERROR) return FALSE;
    return AddressText(address, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel) {
    return ::setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) !=
           SOCKET_ERROR;
}

// On entry *lpOptionLen must hold the size of the buffer; on return it holds the size of the
// value.
BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel) {
    return ::getsockopt(m_hSocket, nLevel, nOptionName, static_cast<char*>(lpOptionValue), lpOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument) {
    // DWORD and u_long are both 32-bit unsigned on Windows, so the result can be written straight
    // through the caller's pointer.
    return ::ioctlsocket(m_hSocket, lCommand, reinterpret_cast<u_long*>(lpArgument)) != SOCKET_ERROR;
}

// The error is kept per thread and a later Winsock call may replace it, so read it right after the
// failure.
int PASCAL CAsyncSocket::GetLastError() { return ::WSAGetLastError(); }
