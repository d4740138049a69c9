/*
 * Puts a directory server in front of the TCP connection, so that a user id stands in for an
 * address. Dial starts a look-up and returns; the Locator later passes the result to OnLookedUp,
 * which sets the host and connects. Listen opens the port first and registers afterwards, and
 * HangUp starts the unregistration that the destructor may wait for. Exceptions from starting a
 * look-up or registration end here as directory failures.
 */
#include "classes/win32/transport/device/comm/cntsockils.h"

#include "classes/base/exc_base.h"
#include "classes/win32/services/osc_ras.h"

void CntSockIls::Locator::OnRegisterResult(ULONG uReqID, HRESULT hResult) { m_pOwner->OnRegistered(uReqID, hResult); }

void CntSockIls::Locator::OnUnregisterResult(ULONG uReqID, HRESULT hResult) {
    m_pOwner->OnUnregistered(uReqID, hResult);
}

void CntSockIls::Locator::OnResolveResult(ULONG uReqID, HRESULT hResult) { m_pOwner->OnLookedUp(uReqID, hResult); }

CntSockIls::CntSockIls() : m_locator(this), m_server(Cnt_Socket_Ils_Settings::kDefaultDirectoryServer) {}

CntSockIls::CntSockIls(SOCKET hConnected)
    : CntSock(hConnected), m_locator(this), m_server(Cnt_Socket_Ils_Settings::kDefaultDirectoryServer) {}

CntSockIls::~CntSockIls() {
    if (!m_unregistering) return;
    // The directory's own thread carries the request out; its state says when it is done.
    const int kUnregistering = 3;
    // Polling every 20 ms, about 100 times at most, replaces waiting for OnUnregistered: that
    // result needs this thread to pump messages, and it is asleep here.
    const Utl_Interval waited;
    try {
        while (waited.Elapsed() < kUnregistrationWaitMs && m_locator.GetUserState() == kUnregistering) ::Sleep(20);
    } catch (CException* e) {
        EXC_END(e);
    }
}

void CntSockIls::SetSettings(const Cnt_Socket_Ils_Settings& settings) {
    CntSock::SetSettings(settings);
    m_userId = settings.m_userId;
    m_server = settings.m_directoryServer;
}

bool CntSockIls::Dial() {
    if (!m_useDirectory) return CntSock::Dial();
    try {
        m_locator.SetTimeout(kLookUpTimeoutSeconds);
        m_lookUpId = m_locator.Resolve(m_userId, m_server);
    } catch (CException* e) {
        // The directory client itself is missing: a directory failure like any other.
        EXC_END(e);
        PostProgress(kProgressLookingUp);
        // E_FAIL matches neither of the two known results, so it is reported as progress 106.
        ReportDirectoryFailure(E_FAIL);
        return false;
    }
    PostProgress(kProgressLookingUp);
    SetStatus(kConnecting, kReasonNormal);
    return true;
}

bool CntSockIls::Listen() {
    if (!CntSock::Listen()) return false;
    if (m_userId.IsEmpty() || m_server.IsEmpty()) return true;
    try {
        m_locator.SetVisible(false);
        m_locator.SetTimeout(kRegistrationTimeoutSeconds);
        m_registrationId = m_locator.Register(m_userId, m_server);
    } catch (CException* e) {
        EXC_END(e);
        ReportDirectoryFailure(E_FAIL);
        // Still true, because the port is open and listening; the failure shows only in the
        // progress code and status.
        return true;
    }
    PostProgress(kProgressRegistering);
    return true;
}

bool CntSockIls::HangUp() {
    if (m_registrationId != 0 && Osc_Ras_Services().GetConnectionCount() > 0) {
        const long request = m_locator.Unregister();
        m_registrationId = static_cast<ULONG>(request);
        // Only a positive request id counts as under way; with 0 or less the destructor returns at
        // once.
        m_unregistering = request > 0;
    }
    return CntSock::HangUp();
}

void CntSockIls::ReportDirectoryFailure(HRESULT hResult) {
    PostProgress(hResult == kServerUnreachable ? kProgressServerUnreachable
                 : hResult == kUserUnknown     ? kProgressUserUnknown
                                               : kProgressDirectoryError);
    SetStatus(kDisconnected, kReasonDirectoryFailed);
}

void CntSockIls::OnRegistered(ULONG, HRESULT hResult) {
    if (hResult == S_OK)
        PostProgress(kProgressRegistered);
    else
        ReportDirectoryFailure(hResult);
}

void CntSockIls::OnUnregistered(ULONG, HRESULT hResult) {
    m_registrationId = 0;
    m_unregistering = false;
    if (hResult != S_OK) ReportDirectoryFailure(hResult);
}

void CntSockIls::OnLookedUp(ULONG, HRESULT hResult) {
    if (hResult == S_OK) {
        m_lookUpId = 0;
        PostProgress(kProgressAddressFound);
        SetHost(m_locator.GetAddress());
        // The qualified call goes straight to the socket; the virtual Dial would start another
        // look-up. Progress runs 103, 104, 0 and, once connected, 1.
        CntSock::Dial();
        return;
    }
    ReportDirectoryFailure(hResult);
}
