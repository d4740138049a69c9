// Request_Sync_Xfr (factory id 101): sent on the sync channel before a file exchange; it makes
// the receiving PC open its file-receive task, with the entry's transfer settings, on the
// channel named in the request, where the sender's file-send task waits.
//
// Text form on a link channel (then the 13 marker bytes), for channel "Xfr-1" and id 4660:
//     101 ,< 1 >1 ,(5 ,0 ,Xfr-1)4660)
// the channel name framed, so that any name survives.
#pragma once

#include <afx.h>

#include <functional>

#include "classes/transport/link/request_link_channel.h"

class Deploy_Link_Channel;

class Request_Sync_Xfr : public Request_Link_Channel {
public:
    static constexpr int kVersion = 1;
    // Channel names are short; a longer one from a peer is damaged data.
    static constexpr long kMaxChannelNameLength = 255;

    // Opens the file-receive task on the named channel for the entry whose sync channel
    // carried the request; false when it could not. Installed by the file-receive side.
    using Receive_Opener = std::function<bool(Deploy_Link_Channel& sync, const CString& channelName)>;
    static Receive_Opener SetReceiveOpener(Receive_Opener opener);

    Request_Sync_Xfr() = default;
    explicit Request_Sync_Xfr(const CString& channelName) : m_kind(1), m_channelName(channelName) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    // On the receiving PC: opens the receive task. Without an opener, or when it fails:
    // Exc_Invalid_State (the channel's reader logs it and goes on).
    bool Run() override;

    int GetKind() const { return m_kind; }
    const CString& GetChannelName() const { return m_channelName; }

private:
    int m_kind = 1;
    CString m_channelName;
};
