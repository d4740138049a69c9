#include "syncchannel/deploy_sync.h"

#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/connection/cnt_base.h"

Deploy_Sync::Deploy_Sync(Cnt* connection) : Deploy_Link_Channel(kChannelName), m_connection(connection) {}

Deploy_Sync::~Deploy_Sync() { Close(); }

void Deploy_Sync::OnReceiverEnded() {
    if (!IsReceiverRunning() || !m_connection) return;
    m_connection->SetDeviceStatus(CntBase::kDisconnected, CntBase::kReasonRemoteHangUp);
}
