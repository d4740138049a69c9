/*
 * Gathers written bytes in m_pending and hands them to the derived stage's sink in the order they
 * were written. Write, Flush and SendWhole all end in SendAfterPending, which empties m_pending
 * through SendPending before it offers new bytes, and throws if any are left over. With the bypass
 * on, the calls go to the next stage and m_pending is not touched.
 */
#include "classes/base/ftr_send_buffer.h"

#include "classes/base/exc_runtime.h"

Ftr_Send_Buffer::Ftr_Send_Buffer(int blockBytes, long untakenError)
    : m_blockBytes(blockBytes), m_untakenError(untakenError) {}

int Ftr_Send_Buffer::Write(const void* data, int length) {
    if (GetBypass()) return PassToPushNext(data, length);
    RequireSink();
    if (length <= 0) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (length >= m_blockBytes) {
        SendAfterPending(bytes, length);
        return length;
    }
    m_pending.Append(bytes, length);
    // With blocks of 100 bytes, writes of 60 and 50 gather to 110 and go out here in one send.
    if (m_pending.GetLength() >= m_blockBytes) SendAfterPending(nullptr, 0);
    return length;
}

void Ftr_Send_Buffer::Flush(const int& commit, const int& propagate) {
    if (!GetBypass()) {
        RequireSink();
        SendAfterPending(nullptr, 0);
    }
    Ftr_Filter::Flush(commit, propagate);
}

void Ftr_Send_Buffer::SendWhole(const void* data, int length) {
    if (GetBypass()) {
        PassToPushNext(data, length);
        Ftr_Filter::Flush(1, 1);
        return;
    }
    RequireSink();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (m_pending.GetLength() > 0 && length > 0) {
        // Bytes left over from before go first, in the same send: each send costs the sink a
        // system call of its own.
        m_pending.Append(bytes, length);
        // The bytes now lie in m_pending; a length left as it was would send them twice.
        length = 0;
    }
    SendAfterPending(bytes, length);
}

bool Ftr_Send_Buffer::SendPending() {
    if (m_pending.GetLength() > 0) {
        const int sent = SendToSink(m_pending.GetData(), m_pending.GetLength());
        if (sent > 0) m_pending.Remove(0, sent);
    }
    return m_pending.GetLength() == 0;
}

void Ftr_Send_Buffer::SendAfterPending(const unsigned char* data, int length) {
    int sent = 0;
    try {
        // When the sink leaves part of the pending bytes, the new ones are not offered: sent stays
        // 0 and they queue up behind the rest.
        if (SendPending() && length > 0) sent = SendToSink(data, length);
    } catch (...) {
        // The sink's own failure: none of the write's bytes count as sent.
        if (length > 0) m_pending.Append(data, length);
        throw;
    }
    if (sent < 0) sent = 0;
    if (sent < length) m_pending.Append(data + sent, length - sent);
    // The bytes are kept although this throws, so a caller that writes the same data again would
    // send it twice.
    if (m_pending.GetLength() > 0) ThrowUntaken();
}

void Ftr_Send_Buffer::ThrowUntaken() const {
    EXC_THROW(m_untakenError ? new Exc_Communication_Error(m_untakenError) : new Exc_Communication_Error);
}
