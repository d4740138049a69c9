// CntSockIls: the TCP/IP connection device with a directory server. The answering side
// registers its user id on the server while it listens; the calling side asks the server
// for the address registered under the other user's id, then connects to it.
//
// Threads: as CntSock; the directory's results arrive on the thread that dials or listens
// (the directory client's hidden window is made there).
//
// Progress codes besides CntSock's: 100 registered, 101 registering, 102 the directory
// server cannot be reached, 103 looking up, 104 address found, 105 user unknown to the
// directory (or the request could not start), 106 any other directory failure. Every
// directory failure also disconnects with reason 7.
#pragma once

#include "classes/transport/device/cnt_settings.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/services/osc_ils.h"

class CntSockIls : public CntSock {
public:
    enum Progress {
        kProgressRegistered = 100,
        kProgressRegistering = 101,
        kProgressServerUnreachable = 102,
        kProgressLookingUp = 103,
        kProgressAddressFound = 104,
        kProgressUserUnknown = 105,
        kProgressDirectoryError = 106,
    };
    // The directory's results that the codes above tell apart.
    static constexpr HRESULT kServerUnreachable = static_cast<HRESULT>(0x81000001L);
    static constexpr HRESULT kUserUnknown = static_cast<HRESULT>(0x8100000BL);
    static constexpr DWORD kLookUpTimeoutSeconds = 10;
    static constexpr DWORD kRegistrationTimeoutSeconds = 120;
    // How long the destructor waits for an unregistration still under way.
    static constexpr DWORD kUnregistrationWaitMs = 2000;

    // The directory client of one connection: it hands each result to the connection.
    class Locator : public Osc_Ils_Services {
    public:
        explicit Locator(CntSockIls* pOwner) : m_pOwner(pOwner) {}
        void OnRegisterResult(ULONG uReqID, HRESULT hResult) override;
        void OnUnregisterResult(ULONG uReqID, HRESULT hResult) override;
        void OnResolveResult(ULONG uReqID, HRESULT hResult) override;

    private:
        CntSockIls* m_pOwner;  // not owned
    };

    CntSockIls();
    // A call accepted while registered, taken over with its connected socket (status
    // connected).
    explicit CntSockIls(SOCKET hConnected);
    // Waits (at most kUnregistrationWaitMs) for an unregistration started by HangUp, so that
    // it reaches the server before the program ends.
    ~CntSockIls() override;

    // Without the directory: CntSock::Dial. With it: starts the look-up of the user id on the
    // server (10 s), progress 103, status 2; the connect follows the result.
    bool Dial() override;
    // CntSock::Listen; when that fails, nothing is registered and the result is false. Then,
    // with a user id and a server, starts the registration (120 s, not visible) and reports
    // progress 101.
    bool Listen() override;
    // When registered and a dial-up connection is up, starts the unregistration (without
    // waiting for it); then CntSock::HangUp.
    bool HangUp() override;

    void SetSettings(const Cnt_Socket_Ils_Settings& settings);
    void SetUseDirectory(bool use) { m_useDirectory = use; }
    bool GetUseDirectory() const { return m_useDirectory; }
    void SetUserId(const CString& userId) { m_userId = userId; }
    void SetDirectoryServer(const CString& server) { m_server = server; }
    // The request ids (0: none).
    ULONG GetRegistrationId() const { return m_registrationId; }
    ULONG GetLookUpId() const { return m_lookUpId; }

    // The directory's results, on the dialling or listening thread.
    void OnRegistered(ULONG uReqID, HRESULT hResult);
    void OnUnregistered(ULONG uReqID, HRESULT hResult);
    void OnLookedUp(ULONG uReqID, HRESULT hResult);

private:
    // Progress 102, 105 or 106 by the result, and status 0 reason 7.
    void ReportDirectoryFailure(HRESULT hResult);

    Locator m_locator;
    bool m_useDirectory = true;
    CString m_server;
    CString m_userId;
    ULONG m_registrationId = 0;
    ULONG m_lookUpId = 0;
    bool m_unregistering = false;
};
