// Deploy_Sync: the entry's synchronisation channel, "SyncChannel", open while the entry is
// connected. The sending side asks for each file exchange on it (Request_Sync_Xfr); and its
// receiver is how a broken link is noticed: when it ends by itself (not through Close), the
// entry's connection is marked disconnected with reason 5 (the remote end is gone), and the
// connection manager reacts as to any disconnection.
#pragma once

#include <atomic>
#include <memory>

#include "classes/base/osc_sync.h"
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

    // What the user was told during one call: each Open of the channel begins a call, with
    // marks of its own. Shared, so that a task the call started may keep them past the call.
    struct Call_Marks {
        // Received files are not scanned for viruses (the signatures did not load).
        std::atomic<bool> toldUnscanned{false};
    };
    std::shared_ptr<Call_Marks> GetCallMarks();

    // A new call: new marks.
    bool Open(Link* link) override;

private:
    Cnt* m_connection;
    Osc_CriticalSection m_marksLock;  // the entry's thread opens, a channel's reader asks
    std::shared_ptr<Call_Marks> m_marks OSC_GUARDED_BY(m_marksLock);
};
