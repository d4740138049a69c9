// CntBase: a connection device, one way of reaching the peer (a TCP/IP socket, a socket
// found through a directory, a modem line). It dials, listens and hangs up, keeps a status
// and reports each change, and its progress codes, to its manager (cnt.h), which turns them
// into calls of its handlers on its own window's thread.
//
// Threads: SetStatus and PostProgress may run on any thread (the device's socket window,
// the directory's or the telephony's threads): they only post messages. The rest runs on the
// manager's thread.
#pragma once

#include <afx.h>

#include "classes/base/osc_sync.h"

class Cnt;

class CntBase {
public:
    // The connection statuses.
    enum Status {
        kDisconnected = 0,        // with a reason
        kConnected = 1,
        kConnecting = 2,          // a dial started, or the redial timer armed
        kListening = 3,           // waiting for a caller
        kPreparingToListen = 4,
    };
    // Why a connection is disconnected (status 0).
    enum Reason {
        kReasonNormal = 0,          // hang-up, line idle, peer closed cleanly
        kReasonBusy = 1,
        kReasonNoDialTone = 2,      // or network unreachable
        kReasonNoAnswer = 3,        // no answer, connection refused or timed out
        kReasonCannotSetUp = 4,     // the call or the listening line cannot be set up
        kReasonRemoteHangUp = 5,    // the remote end hung up, or the peer closed with an error
        kReasonDeviceError = 6,     // device or system error
        kReasonDirectoryFailed = 7, // the directory look-up or registration failed
    };

    CntBase() = default;
    // Forgets the owner.
    virtual ~CntBase();
    CntBase(const CntBase&) = delete;
    CntBase& operator=(const CntBase&) = delete;

    virtual int GetStatus();
    // Stores a status that differs from the stored one and tells the owner (status, reason);
    // an unchanged status is not reported again and its reason is dropped.
    virtual void SetStatus(int status, int reason);
    // Devices with several lines choose among them; the base has none (false).
    virtual bool SelectNextDevice();
    virtual bool SelectDevice(const CString& name);
    virtual bool Dial() = 0;
    virtual bool Listen() = 0;
    virtual bool HangUp() = 0;
    // The peer's address as text.
    virtual void GetAddress(CString& address) = 0;
    // The device's display name.
    virtual void GetDeviceName(CString& name) = 0;

    // Hands a progress code to the owner (nothing without one).
    void PostProgress(int code);

    // Set by Cnt::AttachDevice, cleared by Cnt::DetachDevice.
    void SetOwner(Cnt* pOwner);
    Cnt* GetOwner();

private:
    // Guards the status and the owner, which other threads read and change.
    Osc_CriticalSection m_lock;
    int m_status OSC_GUARDED_BY(m_lock) = kDisconnected;
    Cnt* m_pOwner OSC_GUARDED_BY(m_lock) = nullptr;  // not owned
};
