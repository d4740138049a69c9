/*
 * Keeps one set of marks per call and reports a receiver that ends unexpectedly as a disconnection
 * of the entry.
 */
#include "syncchannel/deploy_sync.h"

#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/connection/cnt_base.h"

Deploy_Sync::Deploy_Sync(Cnt* connection) : Deploy_Link_Channel(kChannelName), m_connection(connection) {}

// Closing here ends the channel while OnReceiverEnded and the marks still exist.
Deploy_Sync::~Deploy_Sync() { Close(); }

bool Deploy_Sync::Open(Link* link) {
    {
        Osc_Lock hold(m_marksLock);
        // The marks change before the base class opens, so a reader started there finds the new
        // call's marks.
        m_marks = std::make_shared<Call_Marks>();
    }
    return Deploy_Link_Channel::Open(link);
}

std::shared_ptr<Deploy_Sync::Call_Marks> Deploy_Sync::GetCallMarks() {
    Osc_Lock hold(m_marksLock);
    if (!m_marks) m_marks = std::make_shared<Call_Marks>();
    return m_marks;
}

void Deploy_Sync::OnReceiverEnded() {
    if (!IsReceiverRunning() || !m_connection) return;
    m_connection->SetDeviceStatus(CntBase::kDisconnected, CntBase::kReasonRemoteHangUp);
}
