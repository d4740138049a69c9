// Ftr_Link_Channel: the end stage of a chain over one channel of the multiplexed link.
// Writes gather in a send buffer and go to the channel in blocks of at least 2048 bytes, or
// when the chain is flushed; reads take what the channel has, waiting for it without a
// practical limit (a close or an abort of the channel ends the wait).
//
// Attached, the stage holds one reference on its channel. A bypassed stage does nothing of
// its own: writes go on to the push next, reads come from the pull next.
#pragma once

#include "classes/base/ftr_filter.h"
#include "classes/base/gfcbuffr.h"

class LinkChannel;

class Ftr_Link_Channel : public Ftr_Filter {
public:
    // The time-out of the channel's reads and writes: the largest signed 32-bit value.
    static constexpr DWORD ChannelTimeoutMs = 2147483647;
    // Once data has arrived, a read waits at most this long for more.
    static constexpr DWORD PartialReadWaitMs = 10;
    // The send buffer goes to the channel once it holds this many bytes.
    static constexpr int SendBlock = 2048;

    Ftr_Link_Channel();
    ~Ftr_Link_Channel() override;

    // Releases the channel held before, then holds the given one (null detaches).
    void Attach(LinkChannel* channel);
    void Detach() { Attach(nullptr); }
    LinkChannel* GetChannel() const { return m_channel; }

    // Without a channel Write, Read and Flush throw Exc_Null_Ptr; the channel's own
    // failures (Exc_Communication_Error after a close) pass through.
    int Write(const void* data, int length) override;
    int Read(void* buffer, int maximum) override;
    // Sends the buffered bytes. When the channel takes fewer (it was closed or aborted) the
    // rest stay buffered and the flush throws Exc_Communication_Error, so the stream above
    // fails instead of losing them silently.
    void Flush(const int& commit, const int& propagate) override;

    // Forwarded to the channel; true when none is attached.
    bool AbortRead();
    bool AbortWrite();

    // Bytes written but not yet handed to the channel.
    int GetPendingLength() const { return m_sendBuffer.GetLength(); }

private:
    LinkChannel* RequireChannel(int line) const;

    // Owned by the thread that drives the stream on top of this stage.
    LinkChannel* m_channel;
    Gfc_Buffer m_sendBuffer;
};
