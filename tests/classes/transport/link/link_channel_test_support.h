// A stand-in for the link in the channel tests: it notes the schedule requests and removes
// channels as the link's table would, and moves packets from one channel to another as the
// link's send and receive threads would.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "classes/transport/link/link_channel.h"

namespace kv_test {

class NotingOwner : public LinkChannel_Owner {
public:
    std::atomic<int> scheduled{0};
    std::atomic<int> removed{0};

    void ScheduleChannel(LinkChannel*) override { ++scheduled; }
    void RemoveChannel(LinkChannel* channel) override {
        ++removed;
        channel->SetOpen(false);
        channel->Release();
    }
};

// A channel that says when it is deleted.
class WatchedChannel : public LinkChannel {
public:
    WatchedChannel(LinkChannel_Owner* owner, const char* name, bool* deleted)
        : LinkChannel(owner, name), m_deleted(deleted) {}

protected:
    ~WatchedChannel() override {
        if (m_deleted) *m_deleted = true;
    }

private:
    bool* m_deleted;
};

// Holds the user's reference on a new channel (open, released from hold); the table's
// reference goes with the channel when the user lets go.
struct ChannelHandle {
    explicit ChannelHandle(LinkChannel_Owner* owner, const char* name = "Test")
        : channel(new LinkChannel(owner, name)) {
        channel->AddRef();
        channel->SetHold(false);
    }
    ~ChannelHandle() {
        if (channel) channel->Release();
    }
    ChannelHandle(const ChannelHandle&) = delete;
    ChannelHandle& operator=(const ChannelHandle&) = delete;
    LinkChannel* operator->() const { return channel; }
    LinkChannel* channel;
};

// Takes every packet queued for sending and returns their payloads, in order.
inline std::string TakeSent(LinkChannel* channel) {
    std::string sent;
    while (LinkPacket* packet = channel->TakeNextPacket()) {
        sent.append(reinterpret_cast<const char*>(packet->GetPayload().GetData()), packet->GetLength());
        delete packet;
    }
    return sent;
}

// Moves every packet queued for sending on from to the receive side of to, as the link does.
// Returns the number of bytes moved.
inline int MovePackets(LinkChannel* from, LinkChannel* to) {
    int moved = 0;
    while (LinkPacket* packet = from->TakeNextPacket()) {
        moved += packet->GetLength();
        if (!to->Deliver(packet, 0)) {
            delete packet;
            break;
        }
    }
    return moved;
}

}  // namespace kv_test
