// Dial-up networking (Remote Access Service): how many dial-up connections are up, the entry
// and device of the one connection, and hanging it up. The service library is bound at run
// time, so the program runs where dial-up networking is not installed; every query of a
// missing service answers that there is no connection. Nothing here throws.
#pragma once

#include <afx.h>
#include <ras.h>
#include <raserror.h>

struct _IP_ADAPTER_ADDRESSES_LH;

class Osc_Ras_Services {
public:
    // How long HangUp waits for the line to go down, and how often it looks.
    static constexpr DWORD kHangUpWaitLimit = 3000;
    static constexpr DWORD kHangUpPollPause = 50;

    // Binds "rasapi32.dll"; the service is unavailable when the library or one of its entry
    // points is missing.
    Osc_Ras_Services();
    virtual ~Osc_Ras_Services();

    Osc_Ras_Services(const Osc_Ras_Services&) = delete;  // both copies would free the library
    Osc_Ras_Services& operator=(const Osc_Ras_Services&) = delete;

    bool IsAvailable() const { return m_library != nullptr; }
    // The number of active dial-up connections; 0 when the service is unavailable.
    DWORD GetConnectionCount();
    bool IsConnected() { return GetConnectionCount() != 0; }
    // For exactly one active connection: its phone-book entry and device names, and 0.
    // 0 with nothing filled when there is none; -1 when more than one is active.
    int GetConnection(CString& entryName, CString& deviceName);
    // Hangs up the one active connection and waits (at most kHangUpWaitLimit) until the line
    // is down. 0 when it did or there was nothing to hang up; -1, hanging nothing up, when
    // more than one connection is active.
    int HangUp();

private:
    typedef DWORD(WINAPI* EnumEntriesFn)(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD, LPDWORD);
    typedef DWORD(WINAPI* EnumConnectionsFn)(LPRASCONNA, LPDWORD, LPDWORD);
    typedef DWORD(WINAPI* HangUpFn)(HRASCONN);
    typedef DWORD(WINAPI* GetConnectStatusFn)(HRASCONN, LPRASCONNSTATUSA);

    void Bind();
    void Unbind();
    // 0 with the one connection's record filled, 0 with `found` false when there is none,
    // -1 when there are several.
    int FetchSingleConnection(RASCONNA& connection, bool& found);
    // Whether the connection is still known to the service.
    bool IsLineUp(HRASCONN connection);

    HMODULE m_library;
    EnumEntriesFn m_enumEntries;  // bound so that a partial library counts as missing
    EnumConnectionsFn m_enumConnections;
    HangUpFn m_hangUp;
    GetConnectStatusFn m_getConnectStatus;
};

// Whether a look-up in a directory on the network is worth trying: a dial-up connection is
// up, or the PC has another active network connection than loopback (a LAN or broadband
// line). The first form decides from the dial-up state and the adapter list it is given;
// the second reads both from the system.
bool Osc_IsOnline(bool dialUpConnected, const _IP_ADAPTER_ADDRESSES_LH* adapters);
bool Osc_IsOnline();
