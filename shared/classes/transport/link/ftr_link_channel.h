// Ftr_Link_Channel: the end stage of a chain over one channel of the multiplexed link.
// Writes gather in the send buffer (Ftr_Send_Buffer) and go to the channel in blocks of at
// least 2048 bytes, or when the chain is flushed; a write of 2048 bytes or more goes to the
// channel as it lies. Reads take what the channel has, waiting for it without a practical
// limit (a close or an abort of the channel ends the wait).
//
// Attached, the stage holds one reference on its channel. A bypassed stage does nothing of
// its own: writes go on to the push next, reads come from the pull next.
#pragma once

#include "classes/base/ftr_send_buffer.h"

class LinkChannel;

class Ftr_Link_Channel : public Ftr_Send_Buffer {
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
    // failures (Exc_Communication_Error after a close) pass through. When the channel takes
    // fewer bytes than sent (it was closed or aborted) the rest stay buffered and the send
    // fails with Exc_Communication_Error.
    int Read(void* buffer, int maximum) override;

    // Forwarded to the channel; true when none is attached.
    bool AbortRead();
    bool AbortWrite();

protected:
    void RequireSink() const override;
    int SendToSink(const unsigned char* data, int length) override;

private:
    // Owned by the thread that drives the stream on top of this stage.
    LinkChannel* m_channel;
};
