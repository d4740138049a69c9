// Ftr_Send_Buffer: the end stage of a chain that sends what is written to something outside
// the chain (a link channel, a connection), which the derived stage reaches: small writes
// gather in a send buffer and go on together once they make a block, or when the chain is
// flushed. A write of a block or more is not gathered: what has gathered goes first, then the
// write's own bytes straight from where the writer holds them, so that a file's data blocks
// are not copied once more on their way (every byte they carry passes through here).
//
// A send the sink takes only in part (its time-out ran out, the write was aborted, the channel
// was closed) keeps the bytes not taken and fails with Exc_Communication_Error; so does a sink
// that throws, whose own error comes through. The stream above then fails instead of losing
// data silently, and a later flush sends the rest first, in order.
//
// A bypassed stage does nothing of its own: writes go on to the push next. Owned by the
// thread that drives the stream on top.
#pragma once

#include "classes/base/ftr_filter.h"
#include "classes/base/gfcbuffr.h"

class Ftr_Send_Buffer : public Ftr_Filter {
public:
    // Without a sink Write, Flush and SendWhole throw what RequireSink throws.
    int Write(const void* data, int length) override;
    // Sends the gathered bytes (see above for a send taken in part).
    void Flush(const int& commit, const int& propagate) override;

    // For a writer that gathers its own blocks (the link's send thread): the block goes to
    // the sink whole, in one send, without passing through the send buffer; bytes left over
    // from before (rarely any) go first, in the same send. Fails as Flush does. A bypassed
    // stage writes the block on and flushes.
    void SendWhole(const void* data, int length);

    // Bytes written but not yet taken by the sink.
    int GetPendingLength() const { return m_pending.GetLength(); }
    int GetBlockBytes() const { return m_blockBytes; }

protected:
    // blockBytes: how many bytes gather before they go. untakenError: the system error of the
    // Exc_Communication_Error that a send taken in part throws (0: none).
    Ftr_Send_Buffer(int blockBytes, long untakenError);

    // Throws (Exc_Null_Ptr) when there is no sink to send to.
    virtual void RequireSink() const = 0;
    // Hands up to length bytes to the sink, waiting as long as the sink waits; returns how
    // many it took. The sink's own failures pass through.
    virtual int SendToSink(const unsigned char* data, int length) = 0;

    // Forgets what was not sent (the sink is given up).
    void DropPending() { m_pending.Empty(); }

private:
    // Sends the gathered bytes; false when the sink took less than all (the rest stays).
    bool SendPending();
    // Sends the gathered bytes, then the given ones from where they lie; whatever the sink
    // does not take (all of the given ones when it throws) is kept, in order, and the send
    // fails.
    void SendAfterPending(const unsigned char* data, int length);
    [[noreturn]] void ThrowUntaken() const;

    const int m_blockBytes;
    const long m_untakenError;
    Gfc_Buffer m_pending;
};
