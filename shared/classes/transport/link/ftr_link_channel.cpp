/*
 * Connects a buffered chain to a link channel: buffered writes leave through SendToSink, while
 * reads go straight to the channel.
 */
#include "classes/transport/link/ftr_link_channel.h"

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"

Ftr_Link_Channel::Ftr_Link_Channel() : Ftr_Send_Buffer(SendBlock, 0), m_channel(nullptr) {}

Ftr_Link_Channel::~Ftr_Link_Channel() { Detach(); }

void Ftr_Link_Channel::Attach(LinkChannel* channel) {
    // The new reference is taken before the old one is released, so attaching the channel already
    // held cannot drop its last reference.
    if (channel) channel->AddRef();
    LinkChannel* previous = m_channel;
    m_channel = channel;
    if (previous) previous->Release();
}

void Ftr_Link_Channel::RequireSink() const {
    if (m_channel == nullptr) EXC_THROW(new Exc_Null_Ptr);
}

// Uses m_channel unchecked, so RequireSink must have passed first.
int Ftr_Link_Channel::SendToSink(const unsigned char* data, int length) {
    return m_channel->Write(data, length, ChannelTimeoutMs);
}

int Ftr_Link_Channel::Read(void* buffer, int maximum) {
    // Bypass is tested first, so a bypassed stage can read without a channel.
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    RequireSink();
    return m_channel->Read(buffer, maximum, ChannelTimeoutMs, PartialReadWaitMs);
}

bool Ftr_Link_Channel::AbortRead() {
    if (m_channel == nullptr) return true;
    m_channel->AbortRead();
    return true;
}

bool Ftr_Link_Channel::AbortWrite() {
    if (m_channel == nullptr) return true;
    m_channel->AbortWrite();
    return true;
}
