/*
 * Runs one connection device on the thread that attached it and turns its reports into handler
 * calls. A report passes from the device to Notify or PostCommand, is posted to the hidden window
 * and comes back there as a handler such as OnConnected. Releasing the last reference hangs up.
 * The owning thread reads the device pointer without the lock, since it is also the thread that
 * changes it.
 */
#include "classes/win32/transport/device/connection/cnt.h"

#include "classes/win32/transport/device/connection/cnt_messages.h"
#include "classes/win32/transport/device/connection/cnt_notify.h"

Cnt::Cnt() : m_pNotify(new Cnt_Notify(this)) {}

Cnt::~Cnt() {
    DetachDevice(true);
    delete m_pNotify;
}

bool Cnt::Dial() { return m_pDevice && m_pDevice->Dial(); }

bool Cnt::StartTimer(UINT ms) {
    if (!m_pNotify->GetSafeHwnd() || !m_pNotify->SetTimer(kRedialTimer, ms)) return false;
    // Reported once the timer is armed, so a failed start leaves the status as it was.
    if (m_pDevice) m_pDevice->SetStatus(CntBase::kConnecting, CntBase::kReasonNormal);
    return true;
}

bool Cnt::Listen() { return m_pDevice && m_pDevice->Listen(); }

bool Cnt::HangUp() {
    m_refCount = 0;
    m_stayConnected = false;
    if (m_pNotify->GetSafeHwnd()) m_pNotify->KillTimer(kRedialTimer);
    return m_pDevice ? m_pDevice->HangUp() : true;
}

bool Cnt::AttachDevice(CntBase* pDevice) {
    if (m_pDevice || !pDevice) return false;
    if (!m_pNotify->CreateNotifyWindow()) return false;
    {
        Osc_Lock lock(m_deviceLock);
        m_pDevice = pDevice;
    }
    // The owner comes last: by now the window exists, so the device's first report has somewhere
    // to go.
    pDevice->SetOwner(this);
    return true;
}

void Cnt::DetachDevice(bool deleteDevice) {
    if (!m_pDevice) return;
    if (m_pNotify->GetSafeHwnd()) m_pNotify->KillTimer(kRedialTimer);
    CntBase* pDevice = m_pDevice;
    {
        // Waits for a GetStatus or SetDeviceStatus under way on another thread. Once the pointer
        // is null they no longer reach the device, so it can be deleted outside the lock.
        Osc_Lock lock(m_deviceLock);
        m_pDevice = nullptr;
    }
    // Before the delete, so that whatever the device does while it goes is not reported to this
    // manager.
    pDevice->SetOwner(nullptr);
    if (deleteDevice) delete pDevice;
    m_pNotify->DestroyNotifyWindow();
}

bool Cnt::IsAttached() { return m_pDevice != nullptr; }

int Cnt::AddConnectRef() { return ++m_refCount; }

void Cnt::ReleaseConnectRef() {
    if (m_refCount <= 0) return;
    // With two references the first release leaves 1 and the line up; the second reaches 0 and
    // hangs up.
    if (--m_refCount == 0) HangUp();
}

int Cnt::GetStatus() {
    Osc_Lock lock(m_deviceLock);
    return m_pDevice ? m_pDevice->GetStatus() : CntBase::kDisconnected;
}

void Cnt::SetDeviceStatus(int status, int reason) {
    Osc_Lock lock(m_deviceLock);
    if (m_pDevice) m_pDevice->SetStatus(status, reason);
}

void Cnt::Notify(int status, int reason) {
    m_pNotify->Post(CNT_WM_STATUS, static_cast<WPARAM>(status), static_cast<LPARAM>(reason));
}

void Cnt::PostCommand(int code) {
    m_pNotify->Post(CNT_WM_COMMAND, CNT_COMMAND_PROGRESS, static_cast<LPARAM>(code));
}

void Cnt::OnDisconnected(int) {
    if (m_pDevice) m_pDevice->HangUp();
}

void Cnt::OnConnected() {}

void Cnt::OnConnecting() {}

void Cnt::OnTimer() {
    if (m_pDevice) m_pDevice->Dial();
}

void Cnt::OnListening() {}

void Cnt::OnCommand(int) {}

void Cnt::StayConnected(bool stay) {
    if (stay == m_stayConnected) return;
    // The flag first: a release that hangs up clears it, and that must stand.
    m_stayConnected = stay;
    if (stay)
        AddConnectRef();
    else
        ReleaseConnectRef();
}

HWND Cnt::GetNotifyWindow() const { return m_pNotify->GetSafeHwnd(); }
