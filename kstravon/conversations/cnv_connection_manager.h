// Cnv_Connection_Manager: what the conversations before the link ask of the connection manager
// of the entry they run for (the entry window's connection, which owns the device, the progress
// lines, the terminal window and the error dialog). The conversations hold it by pointer and do
// not own it; its operations run on the conversation's thread.
#pragma once

#include <afx.h>
#include <afxdisp.h>

class Comm;
class Security_Info_Exchange;

class Cnv_Connection_Manager {
public:
    virtual ~Cnv_Connection_Manager() = default;

    // The name of the entry the connection is for: its settings tables are qualified by it.
    virtual CString GetEntryName() = 0;
    // One line of the connection's progress list.
    virtual void AddProgressLine(const CString& line) = 0;
    // Ends the connection (the device hangs up or closes).
    virtual void HangUp() = 0;

    // ---- The terminal window, which shows what arrives before the ready banner ------------
    // Reset and given the Comm, so that what the user types goes to the line.
    virtual void BeginTerminal(Comm* comm) = 0;
    virtual void ShowTerminalByte(unsigned char byte) = 0;
    virtual bool IsTerminalCancelled() = 0;
    // Hidden and reset.
    virtual void EndTerminal() = 0;
    // Attaches the Comm to the manager's connection again (restarting the packet layer of a
    // modem line after the plain-text greeting); false when it could not.
    virtual bool AttachCommAgain(Comm& comm) = 0;

    // ---- Authentication -------------------------------------------------------------------
    // The error dialog's data, shown when the connection ends.
    virtual void SetAuthenticateError(const CString& text, const Security_Info_Exchange& own,
                                      const Security_Info_Exchange& peer) = 0;
    // The warning that the two copies speak different versions of authentication.
    virtual void ReportIncompatibleVersion(const CString& text) = 0;

    // ---- Rendezvous -----------------------------------------------------------------------
    // A device is attached and it is a modem call.
    virtual bool IsModemCall() = 0;
    // The user asked to stay connected (the rendezvous threshold does not apply).
    virtual bool StaysConnected() = 0;
    // The coming hang-up is the agreed one, not a failure.
    virtual void SuppressNextDisconnect() = 0;
    // The agreed hang-up has come: the line was dropped after SuppressNextDisconnect.
    virtual bool IsAgreedDropHeard() = 0;
    // How long the files queued for the peer would take to send.
    virtual COleDateTimeSpan EstimatedQueueTime() = 0;
    // The chain before the link ended: by rendezvous (the call is dropped and continued over
    // the Internet) or not (the link starts on this connection).
    virtual void ChainFinished(bool rendezvousAgreed) = 0;
};
