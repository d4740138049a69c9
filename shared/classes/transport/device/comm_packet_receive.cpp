#include "classes/transport/device/comm_packet_receive.h"

#include <algorithm>
#include <cstring>

#include "classes/transport/device/comm_base.h"

namespace {

// A tick usable as a mark: 0 means "none owed".
inline DWORD MarkOf(DWORD tick) { return tick != 0 ? tick : 1; }

}  // namespace

Comm_Packet_Receive::Comm_Packet_Receive(const Comm_Clock& clock, DWORD ackDelayMs)
    : m_clock(clock), m_ackDelayMs(ackDelayMs) {}

void Comm_Packet_Receive::Reset(bool advance) {
    m_hasData = false;
    m_readOffset = 0;
    m_rawPosition = 0;
    m_rawCount = 0;
    m_assemblyLength = 0;
    m_state = kStateNormal;
    m_expected = 0;
    m_lastAck = kNoAck;
    m_ackDue = 0;
    m_duplicateAck = false;
    Comm_Packet::Reset(advance);
}

void Comm_Packet_Receive::ResetAt(DWORD expected) {
    Reset(false);
    m_expected = expected;
}

void Comm_Packet_Receive::TakeUnparsed(Gfc_Buffer& bytes) {
    // The frame begun holds unescaped bytes: only a '~' among them must be escaped again, so
    // that it is not read as the start of an escape. Every other byte is taken as it is.
    for (int index = 0; index < m_assemblyLength; ++index) {
        const BYTE b = m_assembly[index];
        if (b == Comm_Frame::kEscape) {
            const BYTE escaped[] = {Comm_Frame::kEscape, Comm_Frame::kEscapedTilde};
            bytes.Append(escaped, sizeof escaped);
        } else {
            bytes.Append(&b, 1);
        }
    }
    if (m_state == kStateAfterEscape) bytes.Append(&Comm_Frame::kEscape, 1);
    if (m_rawPosition < m_rawCount) bytes.Append(m_raw + m_rawPosition, m_rawCount - m_rawPosition);
    m_assemblyLength = 0;
    m_state = kStateNormal;
    m_rawPosition = 0;
    m_rawCount = 0;
}

int Comm_Packet_Receive::PutReceived(const BYTE* bytes, int count) {
    if (m_rawPosition < m_rawCount || count <= 0) return 0;
    const int taken = std::min(count, kRawBufferSize);
    std::memcpy(m_raw, bytes, static_cast<size_t>(taken));
    m_rawPosition = 0;
    m_rawCount = taken;
    return taken;
}

bool Comm_Packet_Receive::ParseReceived() {
    while (m_rawPosition < m_rawCount) {
        if (m_assemblyLength >= kAssemblySize) {
            // No frame is this long: drop it and tell the peer where this side stands.
            m_assemblyLength = 0;
            RequestAckNow();
        }
        const BYTE b = m_raw[m_rawPosition++];
        if (m_state == kStateNormal) {
            if (b == Comm_Frame::kEscape)
                m_state = kStateAfterEscape;
            else
                m_assembly[m_assemblyLength++] = b;
            continue;
        }
        m_state = kStateNormal;
        const BYTE value = Comm_Frame::Unescape(b);
        m_assembly[m_assemblyLength++] = value;
        if (value != Comm_Frame::kDataType && value != Comm_Frame::kAckType) continue;
        if (FrameEnded()) return true;
    }
    return false;
}

bool Comm_Packet_Receive::FrameEnded() {
    const int length = m_assemblyLength;
    m_assemblyLength = 0;
    // A frame too short to hold its fields (the bare "~}" a sender starts with) is no frame.
    if (!SplitFrame(m_assembly, length)) return false;
    if (ComputeCrc() != GetCrc()) return false;
    if (!IsData()) {
        const DWORD ack = GetSequence();
        if (m_lastAck.exchange(ack) == ack) m_duplicateAck = true;
        return false;
    }
    if (GetSequence() != m_expected) {
        // Repeated or out of order: the peer learns at once where to resume.
        RequestAckNow();
        return false;
    }
    // The expected number moves before the mark is set: a sender that clears the mark and
    // then reads the expected number either sees this frame counted or finds the mark set
    // again for it.
    m_expected += static_cast<DWORD>(GetData().GetLength());
    StartAckDelay();
    m_hasData = true;
    m_readOffset = 0;
    return true;
}

void Comm_Packet_Receive::StartAckDelay() {
    DWORD none = 0;
    m_ackDue.compare_exchange_strong(none, MarkOf(m_clock.Now()));
}

void Comm_Packet_Receive::RequestAckNow() {
    // A mark one delay and a tick in the past is overdue at the sender's next look, however
    // long the acknowledgement has already been owed.
    m_ackDue = MarkOf(m_clock.Now() - m_ackDelayMs - 1);
}

bool Comm_Packet_Receive::ClaimAckDue(bool force) {
    const DWORD mark = m_ackDue;
    if (!force && (mark == 0 || m_clock.Now() - mark <= m_ackDelayMs)) return false;
    m_ackDue = 0;
    return true;
}

bool Comm_Packet_Receive::ReadUntilData(Comm_Base& device, DWORD timeoutMs, DWORD intervalMs) {
    const DWORD start = m_clock.Now();
    DWORD left = timeoutMs;
    for (;;) {
        if (ParseReceived()) return true;
        const int count = device.Read(m_raw, kRawBufferSize, left, intervalMs);
        if (count <= 0) return false;
        m_rawPosition = 0;
        m_rawCount = std::min(count, kRawBufferSize);
        const DWORD elapsed = m_clock.Now() - start;
        // The bytes just read stay for the next call when the time is up.
        if (elapsed >= timeoutMs) return ParseReceived();
        left = timeoutMs - elapsed;
    }
}

int Comm_Packet_Receive::TakeData(BYTE* buffer, int wanted) {
    const int count = std::min(wanted, GetDataLeft());
    if (count <= 0) {
        m_hasData = false;
        return 0;
    }
    std::memcpy(buffer, GetData().GetData() + m_readOffset, static_cast<size_t>(count));
    m_readOffset += count;
    if (m_readOffset >= GetData().GetLength()) m_hasData = false;
    return count;
}
