// Deploy_Sync: the entry's synchronisation channel, "SyncChannel", open while the entry is
// connected. The sending side asks for each file exchange on it (Request_Sync_Xfr); and its
// receiver is how a broken link is noticed: when it ends by itself (not through Close), the
// entry's connection is marked disconnected with reason 5 (the remote end is gone), and the
// connection manager reacts as to any disconnection.
#pragma once

#include "classes/win32/tasks/deploy_link_channel.h"

class Cnt;

class Deploy_Sync : public Deploy_Link_Channel {
public:
    static constexpr const char* kChannelName = "SyncChannel";

    // The entry's connection manager (not owned).
    explicit Deploy_Sync(Cnt* connection);
    ~Deploy_Sync() override;

    Cnt* GetConnection() const { return m_connection; }
    void OnReceiverEnded() override;

private:
    Cnt* m_connection;
};
