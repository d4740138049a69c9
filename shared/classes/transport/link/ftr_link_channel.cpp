#include "classes/transport/link/ftr_link_channel.h"

#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"

Ftr_Link_Channel::Ftr_Link_Channel() : m_channel(nullptr) {}

Ftr_Link_Channel::~Ftr_Link_Channel() { Detach(); }

void Ftr_Link_Channel::Attach(LinkChannel* channel) {
    if (channel) channel->AddRef();
    LinkChannel* previous = m_channel;
    m_channel = channel;
    if (previous) previous->Release();
}

LinkChannel* Ftr_Link_Channel::RequireChannel(int line) const {
    if (m_channel == nullptr) Exc_Throw(new Exc_Null_Ptr, __FILE__, line);
    return m_channel;
}

int Ftr_Link_Channel::Write(const void* data, int length) {
    if (GetBypass()) return PassToPushNext(data, length);
    RequireChannel(__LINE__);
    if (length <= 0) return 0;
    m_sendBuffer.Append(data, length);
    if (m_sendBuffer.GetLength() >= SendBlock) Flush(1, 1);
    return length;
}

int Ftr_Link_Channel::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    return RequireChannel(__LINE__)->Read(buffer, maximum, ChannelTimeoutMs, PartialReadWaitMs);
}

void Ftr_Link_Channel::Flush(const int& commit, const int& propagate) {
    if (!GetBypass()) {
        LinkChannel* channel = RequireChannel(__LINE__);
        if (m_sendBuffer.GetLength() > 0) {
            const int sent = channel->Write(m_sendBuffer, ChannelTimeoutMs);
            if (sent > 0) m_sendBuffer.Remove(0, sent);
            if (m_sendBuffer.GetLength() > 0) EXC_THROW(new Exc_Communication_Error);
        }
    }
    Ftr_Filter::Flush(commit, propagate);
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
