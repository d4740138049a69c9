// The acknowledgement queue: cumulative acknowledgements believed only at packet boundaries,
// the round-trip arithmetic, the back-off and its failure, and the retransmission rounds.
#include <gtest/gtest.h>

#include <string>

#include "classes/transport/device/comm_ack_queue.h"
#include "classes/base/exc_runtime.h"
#include "classes/gfc_test_support.h"
#include "comm_test_clock.h"

using namespace kv_test;

namespace {

// Resends by stamping the packet with the clock's time, as the sender thread does after
// writing it; records what it resent.
class Recording_Resender : public Comm_Resender {
public:
    explicit Recording_Resender(Test_Clock& clock) : m_clock(clock) {}
    void Resend(Comm_Packet& packet) override {
        resent.push_back(packet.GetSequence());
        packet.SetSentTick(m_clock.now);
    }
    bool ResendInterrupted() override { return interruptAfter >= 0 && static_cast<int>(resent.size()) >= interruptAfter; }
    void BetweenResends() override { ++between; }

    std::vector<DWORD> resent;
    int between = 0;
    int interruptAfter = -1;

private:
    Test_Clock& m_clock;
};

// A data packet of `length` bytes at `sequence`, sent now.
Comm_Packet* Sent(const Test_Clock& clock, DWORD sequence, int length) {
    auto* packet = new Comm_Packet;
    packet->SetSequence(sequence);
    packet->GetData().Assign(std::string(static_cast<size_t>(length), 'd').data(), length);
    packet->SetSentTick(clock.now);
    return packet;
}

struct CommAckQueueTest : ::testing::Test {
    Test_Clock clock;
    Comm_Ack_Queue queue{clock};
    Recording_Resender resender{clock};

    // Queues `count` packets of 100 bytes from sequence 0.
    void SendPackets(int count) {
        for (int i = 0; i < count; ++i) queue.Add(Sent(clock, static_cast<DWORD>(100 * i), 100));
    }
};

}  // namespace

TEST_F(CommAckQueueTest, AcknowledgementsFreeWhatTheyCoverAndOnlyAtBoundaries) {
    SendPackets(4);  // 0, 100, 200, 300; end 400
    EXPECT_EQ(400u, queue.GetEndOfSentData());
    EXPECT_EQ(4 * (100 + 32), queue.GetBytesOutstanding());
    const struct {
        DWORD ack;
        int freed;
        int left;
    } steps[] = {
        {0, 0, 4},            // the oldest packet's start: nothing to free
        {150, 0, 4},          // inside a packet: no honest peer sends it
        {0x10000 + 200, 0, 4},  // a boundary with a damaged upper byte
        {500, 0, 4},          // beyond the data sent
        {200, 2, 2},          // frees 0 and 100
        {100, 0, 2},          // an old one, already done
        {400, 2, 0},          // the end of the data sent
        {400, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ack);
        EXPECT_EQ(s.freed, queue.ProcessAck(s.ack));
        EXPECT_EQ(s.left, queue.GetCount());
        EXPECT_EQ(s.left * (100 + 32), queue.GetBytesOutstanding());
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(CommAckQueueTest, RoundTripArithmetic) {
    EXPECT_EQ(0, queue.GetSmoothedRtt());
    EXPECT_EQ(1000, queue.GetDeviation());
    EXPECT_EQ(2000, queue.GetRto());
    const struct {
        DWORD waited;     // from send to acknowledgement
        bool retransmitFirst;
        long smoothed, deviation, rto;
    } samples[] = {
        // Before any retransmission the smoothed time stays 0: err = 300,
        // deviation 1000 + (300 - 1000) / 4 = 825, RTO 4 x 825.
        {300, false, 0, 825, 3300},
        // err = 100: deviation 825 + (100 - 825) / 4 = 825 - 181 (truncated) = 644.
        {100, false, 0, 644, 2576},
        // After a retransmission the packet lies below the mark: err = 800,
        // smoothed 0 + 800 / 8 = 100, deviation 644 + (800 - 644) / 4 = 683, RTO 100 + 2732.
        {800, true, 100, 683, 2832},
    };
    DWORD sequence = 0;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.waited);
        queue.Add(Sent(clock, sequence, 100));
        queue.Add(Sent(clock, sequence + 100, 100));
        if (s.retransmitFirst) {
            clock.Advance(queue.GetRetransmitTimeout());
            ASSERT_TRUE(queue.CheckRetransmit(false, resender));
            EXPECT_EQ(sequence + 100, queue.GetRetransmitMark());
        }
        clock.Advance(s.waited);
        // Both packets go; only the first gives a sample.
        EXPECT_EQ(2, queue.ProcessAck(sequence + 200));
        EXPECT_EQ(s.smoothed, queue.GetSmoothedRtt());
        EXPECT_EQ(s.deviation, queue.GetDeviation());
        EXPECT_EQ(s.rto, queue.GetRto());
        EXPECT_EQ(1, queue.GetMultiplier());
        sequence += 200;
    }
}

TEST(CommAckQueue, BackOffGrowsToTheCapAndTheEleventhRoundFails) {
    const struct {
        long rto, minimumRto;
        std::vector<DWORD> waits;  // before each retransmission round
    } cases[] = {
        {2000, 0, {2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 22000}},
        {7000, 0, {7000, 14000, 21000, 28000, 35000, 42000, 49000, 56000, 60000, 60000, 60000}},
        // A floor lifts a short measured time-out; one below the measured time changes nothing.
        {50, 1000, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000}},
        {2000, 1000, {2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 22000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rto);
        Test_Clock clock;
        Comm_Packet_Timing timing;
        timing.initialRtoMs = c.rto;
        timing.minimumRtoMs = c.minimumRto;
        Comm_Ack_Queue queue(clock, timing);
        Recording_Resender resender(clock);
        queue.Add(Sent(clock, 0, 10));
        for (size_t round = 0; round < c.waits.size(); ++round) {
            SCOPED_TRACE(round + 1);
            clock.Advance(c.waits[round] - 1);
            EXPECT_FALSE(queue.CheckRetransmit(false, resender)) << "a millisecond early";
            clock.Advance(1);
            if (round + 1 < c.waits.size()) {
                EXPECT_TRUE(queue.CheckRetransmit(false, resender));
                EXPECT_EQ(round + 1, resender.resent.size());
                EXPECT_EQ(static_cast<int>(round) + 2, queue.GetMultiplier());
            } else {
                EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { queue.CheckRetransmit(false, resender); }))
                    << "no answer through ten back-offs";
            }
        }
        // An acknowledgement at any point puts the back-off back.
        queue.Clear();
        queue.Add(Sent(clock, 0, 10));
        clock.Advance(c.waits[0]);
        ASSERT_TRUE(queue.CheckRetransmit(false, resender));
        EXPECT_EQ(2, queue.GetMultiplier());
        queue.Add(Sent(clock, 10, 10));
        EXPECT_EQ(1, queue.ProcessAck(10));
        EXPECT_EQ(1, queue.GetMultiplier());
    }
}

TEST_F(CommAckQueueTest, ARoundResendsEachPacketOnceOldestFirst) {
    SendPackets(5);
    EXPECT_FALSE(queue.CheckRetransmit(false, resender)) << "not due yet";
    EXPECT_TRUE(queue.CheckRetransmit(true, resender)) << "a duplicate acknowledgement does not wait";
    EXPECT_EQ((std::vector<DWORD>{0, 100, 200, 300, 400}), resender.resent);
    EXPECT_EQ(5, resender.between) << "the delayed acknowledgement is looked at after each";
    EXPECT_EQ(400u, queue.GetRetransmitMark());

    // A round cut short by the sender (a stop, a fresh duplicate acknowledgement).
    resender.resent.clear();
    resender.interruptAfter = 2;
    EXPECT_TRUE(queue.CheckRetransmit(true, resender));
    EXPECT_EQ((std::vector<DWORD>{0, 100}), resender.resent);
    EXPECT_EQ(100u, queue.GetRetransmitMark());

    Comm_Ack_Queue empty(clock);
    EXPECT_FALSE(empty.CheckRetransmit(true, resender));
}

TEST_F(CommAckQueueTest, SequenceNumbersWrapAfterFourGigabytes) {
    // Four packets of 100 bytes across the wrap: 0xFFFFFF38, 0xFFFFFF9C, 0x00000000 (the
    // first byte after 4 GB), 0x00000064; the data ends at 0xC8.
    const DWORD starts[] = {0xFFFFFF38u, 0xFFFFFF9Cu, 0x00000000u, 0x00000064u};
    for (DWORD start : starts) queue.Add(Sent(clock, start, 100));
    EXPECT_EQ(0xC8u, queue.GetEndOfSentData());
    const struct {
        DWORD ack;
        int freed;
        int left;
    } steps[] = {
        {0xFFFFFF38u, 0, 4},  // the oldest packet's start
        {0x00000000u, 2, 2},  // after the wrap: both packets before it
        {0xFFFFFF9Cu, 0, 2},  // from before the wrap, already done
        {0x00000064u, 1, 1},
        {0x000000C8u, 1, 0},  // the end of the data sent
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ack);
        EXPECT_EQ(s.freed, queue.ProcessAck(s.ack));
        EXPECT_EQ(s.left, queue.GetCount());
    }
    EXPECT_EQ(0, queue.GetBytesOutstanding());

    // A retransmission before the wrap still marks the packets after it as resent: the
    // round trip they give teaches the smoothed time.
    queue.Add(Sent(clock, 0xFFFFFFF0u, 100));
    queue.Add(Sent(clock, 0x00000054u, 100));
    clock.Advance(queue.GetRetransmitTimeout());
    ASSERT_TRUE(queue.CheckRetransmit(false, resender));
    EXPECT_EQ(0x54u, queue.GetRetransmitMark());
    clock.Advance(800);
    EXPECT_EQ(2, queue.ProcessAck(0xB8u));
    EXPECT_EQ(100, queue.GetSmoothedRtt()) << "800 ms / 8: the first packet lay below the mark";
}

TEST_F(CommAckQueueTest, TheWindowCountsAllocatedBytes) {
    // 2048 data bytes cost 2080; 98 of them stay below 204800, the 99th reaches it.
    DWORD sequence = 0;
    for (int i = 0; i < 98; ++i) {
        queue.Add(Sent(clock, sequence, 2048));
        sequence += 2048;
    }
    EXPECT_TRUE(queue.HasRoom());
    queue.Add(Sent(clock, sequence, 2048));
    EXPECT_FALSE(queue.HasRoom());
    EXPECT_EQ(99 * 2080, queue.GetBytesOutstanding());
    queue.ProcessAck(2048);
    EXPECT_TRUE(queue.HasRoom());
    queue.Clear();
    EXPECT_EQ(0, queue.GetBytesOutstanding());
    EXPECT_EQ(0u, queue.GetEndOfSentData());
    EXPECT_EQ(2000, queue.GetRto());
}
