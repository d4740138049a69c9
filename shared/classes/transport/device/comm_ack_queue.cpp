/*
 * Keeps sent packets until they are acknowledged and resends them when that takes too long. Add
 * appends in stream order, ProcessAck frees from the front and feeds the timing estimate, and
 * CheckRetransmit uses that estimate to decide when a round is due. Packets must be added in
 * sequence order, since the freeing loop stops at the first one not covered.
 */
#include "classes/transport/device/comm_ack_queue.h"

#include <algorithm>
#include <cstdlib>

#include "classes/base/exc_runtime.h"

namespace {

// Sequence numbers wrap: a lies before b when their signed difference is negative.
inline bool Before(DWORD a, DWORD b) { return static_cast<LONG>(a - b) < 0; }

}  // namespace

Comm_Ack_Queue::Comm_Ack_Queue(const Comm_Clock& clock, const Comm_Packet_Timing& timing)
    : m_clock(clock), m_timing(timing) {
    Clear();
}

Comm_Ack_Queue::~Comm_Ack_Queue() { Clear(); }

void Comm_Ack_Queue::Clear() {
    while (!m_packets.IsEmpty()) delete m_packets.RemoveHead();
    m_smoothedRtt = 0;
    m_deviation = m_timing.initialDeviationMs;
    m_rto = m_timing.initialRtoMs;
    m_bytesOutstanding = 0;
    m_multiplier = 1;
    m_retransmitMark = 0;
    m_endOfSent = 0;
    m_duplicateRound = false;
    m_duplicateRoundFor = 0;
}

void Comm_Ack_Queue::Add(Comm_Packet* packet) {
    m_packets.AddTail(packet);
    m_bytesOutstanding += packet->GetCost();
    m_endOfSent = packet->GetEnd();
}

bool Comm_Ack_Queue::IsAckBoundary(DWORD ack) {
    if (ack == m_endOfSent) return true;
    for (int i = 0, count = m_packets.GetCount(); i < count; ++i)
        if (m_packets.GetAt(i)->GetSequence() == ack) return true;
    return false;
}

int Comm_Ack_Queue::ProcessAck(DWORD ack) {
    // With packets starting at 0 and 100 and sent data ending at 250, 100 frees one packet and 250
    // frees both, while 120 is ignored.
    if (m_packets.IsEmpty() || !IsAckBoundary(ack)) return 0;
    int freed = 0;
    while (!m_packets.IsEmpty() && Before(m_packets.GetFirst()->GetSequence(), ack)) {
        Comm_Packet* packet = m_packets.RemoveHead();
        if (freed == 0) TakeRoundTripSample(*packet);
        // The cost comes from the data's capacity, so a queued packet's storage must not be
        // resized or the window count drifts.
        m_bytesOutstanding -= packet->GetCost();
        delete packet;
        m_multiplier = 1;
        ++freed;
    }
    return freed;
}

void Comm_Ack_Queue::TakeRoundTripSample(const Comm_Packet& packet) {
    // With smoothed time 0, deviation 100 and a 300 ms sample, the deviation becomes 150 and the
    // RTO 600.
    const long err = static_cast<long>(m_clock.Now() - packet.GetSentTick()) - m_smoothedRtt;
    // Before any retransmission the smoothed time stays 0 and the RTO follows four
    // deviations.
    if (Before(packet.GetSequence(), m_retransmitMark)) m_smoothedRtt += err / 8;
    m_deviation += (std::labs(err) - m_deviation) / 4;
    m_rto = m_smoothedRtt + 4 * m_deviation;
}

DWORD Comm_Ack_Queue::GetRetransmitTimeout() const {
    // The product is formed in 64 bits so it cannot overflow before the cap; the 0 keeps a
    // negative value from turning into a huge DWORD.
    const long long timeout = static_cast<long long>(m_multiplier) * std::max({m_rto, m_timing.minimumRtoMs, 0L});
    return static_cast<DWORD>(std::min<long long>(timeout, kLongestRetransmitMs));
}

bool Comm_Ack_Queue::CheckRetransmit(bool duplicateAck, Comm_Resender& resender) {
    if (m_packets.IsEmpty()) return false;
    // One round per acknowledgement number: the peer repeats the number for every frame that
    // came after a lost one, and a round for each would end a live link with the back-off.
    const DWORD oldest = m_packets.GetFirst()->GetSequence();
    if (duplicateAck && m_duplicateRound && m_duplicateRoundFor == oldest) duplicateAck = false;
    if (!duplicateAck && m_clock.Now() - m_packets.GetFirst()->GetSentTick() < GetRetransmitTimeout()) return false;
    // The multiplier starts at 1 and rises once per round, so ten rounds pass without progress and
    // the eleventh throws.
    if (m_multiplier > kBackOffLimit) EXC_THROW(new Exc_Communication_Error);
    ++m_multiplier;
    if (duplicateAck) {
        m_duplicateRound = true;
        m_duplicateRoundFor = oldest;
    }
    for (int i = 0, count = m_packets.GetCount(); i < count; ++i) {
        if (resender.ResendInterrupted()) break;
        Comm_Packet* packet = m_packets.GetAt(i);
        resender.Resend(*packet);
        m_retransmitMark = packet->GetSequence();
        resender.BetweenResends();
    }
    return true;
}
