// Comm_Ack_Queue: the data packets sent and not yet acknowledged, oldest first, with the
// round-trip estimate and the retransmission back-off of the packet layer.
//
// - An acknowledgement is cumulative: it frees every queued packet below its number. It is
//   believed only when its number is one the peer can honestly send: the start of a queued
//   packet or the end of the data sent. The frame CRC does not cover the upper three bytes of
//   a sequence number, so a damaged acknowledgement could otherwise free packets the peer
//   never got, and the link would stall until the back-off failure.
// - Round trip: the first packet an acknowledgement frees gives a sample. The smoothed
//   round-trip time only learns from samples once a retransmission happened (the packet lies
//   below the retransmit mark); the deviation learns from every sample; the retransmission
//   time-out (RTO) is the smoothed time plus four deviations.
// - Back-off: a retransmission round comes when the oldest packet has waited
//   min(multiplier x RTO, 60 s), or at once after a duplicate acknowledgement (once for
//   each oldest packet: more duplicates of the same number wait for the timer). Each round
//   raises the multiplier by one; an acknowledgement that frees a packet sets it back to 1.
//   The round after the multiplier passed 10 fails with Exc_Communication_Error: the peer
//   has not answered through ten back-offs.
// - Window: no new packet is sent while the packets queued cost 204800 or more
//   (Comm_Packet::GetCost).
//
// Used by the sender thread only.
#pragma once

#include <afx.h>

#include "classes/transport/device/comm_clock.h"
#include "classes/transport/device/comm_packet.h"
#include "classes/transport/device/comm_packet_timing.h"
#include "classes/base/gfclist.h"

// What the queue needs of the sender during a retransmission round.
class Comm_Resender {
public:
    // Writes the packet to the line again and stamps its send time.
    virtual void Resend(Comm_Packet& packet) = 0;
    // The round must end early: the sender is asked to stop, or a new duplicate
    // acknowledgement asks for a fresh round.
    virtual bool ResendInterrupted() = 0;
    // Runs between two resent packets (the delayed acknowledgement goes out on time).
    virtual void BetweenResends() = 0;

protected:
    ~Comm_Resender() = default;
};

class Comm_Ack_Queue {
public:
    static constexpr long kWindow = 204800;
    static constexpr DWORD kLongestRetransmitMs = 60000;
    static constexpr int kBackOffLimit = 10;

    explicit Comm_Ack_Queue(const Comm_Clock& clock, const Comm_Packet_Timing& timing = Comm_Packet_Timing());
    ~Comm_Ack_Queue();
    Comm_Ack_Queue(const Comm_Ack_Queue&) = delete;
    Comm_Ack_Queue& operator=(const Comm_Ack_Queue&) = delete;

    // The initial round-trip values Clear puts back.
    void SetTiming(const Comm_Packet_Timing& timing) { m_timing = timing; }
    // Deletes every queued packet; every value back to its initial one.
    void Clear();

    // Queues a packet just sent (the queue owns it from now on).
    void Add(Comm_Packet* packet);
    // Frees what the acknowledgement number covers (see above); returns the count freed.
    int ProcessAck(DWORD ack);
    // A retransmission round when one is due (see above); true when it resent. Every queued
    // packet is resent at most once per round, oldest first: a packet just resent carries a
    // fresh send time, so the round ends after the newest (or when the sender interrupts it).
    // duplicateAck: a duplicate acknowledgement arrived since the last look.
    bool CheckRetransmit(bool duplicateAck, Comm_Resender& resender);

    bool IsEmpty() const { return m_packets.IsEmpty(); }
    int GetCount() const { return m_packets.GetCount(); }
    // Another packet may be sent.
    bool HasRoom() const { return m_bytesOutstanding < kWindow; }
    long GetBytesOutstanding() const { return m_bytesOutstanding; }
    // The current wait before a retransmission: min(multiplier x RTO, 60 s).
    DWORD GetRetransmitTimeout() const;
    long GetSmoothedRtt() const { return m_smoothedRtt; }
    long GetDeviation() const { return m_deviation; }
    long GetRto() const { return m_rto; }
    int GetMultiplier() const { return m_multiplier; }
    DWORD GetRetransmitMark() const { return m_retransmitMark; }
    DWORD GetEndOfSentData() const { return m_endOfSent; }

private:
    bool IsAckBoundary(DWORD ack);
    void TakeRoundTripSample(const Comm_Packet& packet);

    const Comm_Clock& m_clock;
    Comm_Packet_Timing m_timing;
    Gfc_Ptr_Link_List<Comm_Packet> m_packets{true};  // oldest first; owned
    long m_smoothedRtt = 0;
    long m_deviation = 0;
    long m_rto = 0;
    long m_bytesOutstanding = 0;
    int m_multiplier = 1;
    DWORD m_retransmitMark = 0;
    DWORD m_endOfSent = 0;
    bool m_duplicateRound = false;  // a duplicate acknowledgement made a round for...
    DWORD m_duplicateRoundFor = 0;  // ...the oldest packet of this sequence number
};
