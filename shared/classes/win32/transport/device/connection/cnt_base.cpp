/*
 * Keeps a device's status and owner under one lock and passes changes on to the owner.
 */
#include "classes/win32/transport/device/connection/cnt_base.h"

#include "classes/win32/transport/device/connection/cnt.h"

CntBase::~CntBase() { SetOwner(nullptr); }

int CntBase::GetStatus() {
    Osc_Lock lock(m_lock);
    return m_status;
}

void CntBase::SetStatus(int status, int reason) {
    Osc_Lock lock(m_lock);
    if (status == m_status) return;
    m_status = status;
    // Called under the lock, so SetOwner(nullptr) cannot return while a report is still using the
    // old owner.
    if (m_pOwner) m_pOwner->Notify(status, reason);
}

bool CntBase::SelectNextDevice() { return false; }

bool CntBase::SelectDevice(const CString&) { return false; }

void CntBase::PostProgress(int code) {
    Osc_Lock lock(m_lock);
    if (m_pOwner) m_pOwner->PostCommand(code);
}

void CntBase::SetOwner(Cnt* pOwner) {
    Osc_Lock lock(m_lock);
    m_pOwner = pOwner;
}

Cnt* CntBase::GetOwner() {
    Osc_Lock lock(m_lock);
    return m_pOwner;
}
