// Cnt: a connection manager. It owns one connection device (cnt_base.h), a hidden
// notification window (cnt_notify.h) and a count of connection references. The device's
// reports, which may come from any thread, arrive as posted messages and become calls of the
// manager's handlers (OnDisconnected .. OnCommand) on the window's thread. The working-side
// and answering-side managers derive from it; the communications object attaches to a
// connected one.
//
// Threads: the manager belongs to the thread that attaches its device (the window is made
// there), which must pump messages; everything but Notify, PostCommand, GetStatus and
// SetDeviceStatus runs there. Those two reach the device from other threads (the entry's task
// thread asks for the status, a channel whose peer went away reports it) while the manager's
// thread may detach and delete it: the device lock keeps the device alive while they use it.
#pragma once

#include <afx.h>

#include "classes/base/osc_sync.h"
#include "classes/win32/transport/device/connection/cnt_base.h"

class Cnt_Notify;

class Cnt {
public:
    // The redial timer of the notification window.
    static constexpr UINT_PTR kRedialTimer = 1;

    // Makes the window object; the window itself comes with AttachDevice.
    Cnt();
    // Detaches and deletes the device, deletes the window.
    virtual ~Cnt();
    Cnt(const Cnt&) = delete;
    Cnt& operator=(const Cnt&) = delete;

    // The device's Dial; false without a device.
    virtual bool Dial();
    // Arms the redial timer for ms milliseconds; on success the device's status becomes 2
    // (connecting). The timer fires once and dials again (OnTimer).
    virtual bool StartTimer(UINT ms);
    // The device's Listen; false without a device.
    virtual bool Listen();
    // Drops every reference and the stay-connected flag, kills the redial timer, and hangs the
    // device up (true without one).
    virtual bool HangUp();
    // False when a device is attached already or the window cannot be made; else the device
    // is stored and this manager becomes its owner.
    virtual bool AttachDevice(CntBase* pDevice);
    // Kills the redial timer, clears the device's owner, deletes it when asked, forgets it and
    // destroys the window.
    virtual void DetachDevice(bool deleteDevice);
    virtual bool IsAttached();
    // The new count.
    virtual int AddConnectRef();
    // Down by one when above 0; reaching 0 hangs up.
    virtual void ReleaseConnectRef();
    // The device's status; 0 without a device. Any thread.
    virtual int GetStatus();
    // Sets the attached device's status (nothing without one). Any thread.
    void SetDeviceStatus(int status, int reason);
    // Post the device's reports to the window (any thread; dropped while there is none).
    virtual void Notify(int status, int reason);
    virtual void PostCommand(int code);

    // ---- Handlers, on the window's thread ---------------------------------------------------
    // Status 0: the device's HangUp.
    virtual void OnDisconnected(int reason);
    virtual void OnConnected();
    virtual void OnConnecting();
    // The redial timer fired: the device's Dial.
    virtual void OnTimer();
    virtual void OnListening();
    // A progress code.
    virtual void OnCommand(int code);

    // Keeps one reference while set: setting adds one, clearing releases it.
    void StayConnected(bool stay);
    bool IsStayingConnected() const { return m_stayConnected; }
    int GetConnectRefCount() const { return m_refCount; }
    CntBase* GetDevice() const { return m_pDevice; }
    // The notification window (null before AttachDevice and after DetachDevice).
    HWND GetNotifyWindow() const;

private:
    // Held while the device pointer changes and while another thread uses the device (never
    // while a device is deleted, and never around a call into this manager).
    Osc_CriticalSection m_deviceLock;
    CntBase* m_pDevice = nullptr;  // owned unless detached without delete
    bool m_stayConnected = false;
    int m_refCount = 0;
    Cnt_Notify* m_pNotify;  // owned
};
