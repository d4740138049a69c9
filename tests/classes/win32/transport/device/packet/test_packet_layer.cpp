// The packet layer through the communications object over the fake line: what goes on the
// line, flushing, raw mode, the failure when the peer stops answering, and a megabyte through
// loss, corruption, repeats, flow-control bytes, delays and split reads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classes/base/exc_runtime.h"
#include "classes/gfc_test_support.h"
#include "packet_test_support.h"

using namespace kv_test;

TEST(PacketLayer, TheLineCarriesFramesAfterABareFrameEnd) {
    // A long retransmission time-out: a slow machine must not see a frame sent twice.
    Comm_Packet_Timing times = ShortPacketTimes();
    times.initialRtoMs = 20000;
    Line_Pair pair(Line_Damage(), 1, times);
    pair.line.Record(0);
    pair.line.Record(1);
    EXPECT_FALSE(pair.a.IsCommDeviceReliable());
    ASSERT_EQ(1, pair.a.Send(reinterpret_cast<const BYTE*>("A"), 1, 1000));
    EXPECT_EQ(Bytes{'A'}, ReceiveUpTo(pair.b, 1, 2000));
    // b acknowledges within its (short) delay; a reads it in its flush.
    EXPECT_TRUE(pair.a.Flush(2000));
    EXPECT_EQ("7E 7D 00 00 00 00 41 AC FF 7E 7D", Hex(pair.line.Recorded(0)));
    EXPECT_EQ("7E 7D 01 00 00 00 27 A9 7E 7B", Hex(pair.line.Recorded(1))) << "one acknowledgement of byte 1";
}

TEST(PacketLayer, ReceiveOfNothingAndFlushOfNothing) {
    Line_Pair pair;
    const long long reads = pair.line.Reads(1);
    BYTE b = 0;
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(0, pair.b.Receive(&b, 0, 5000, 10));
    EXPECT_LT(::GetTickCount() - start, 1000u);
    EXPECT_EQ(reads, pair.line.Reads(1)) << "the device was not read";
    // Nothing queued or pending: delivered at the sender's next look.
    EXPECT_TRUE(pair.b.Flush(2000));
    EXPECT_EQ(0, pair.b.Receive(&b, 1, 30, 10)) << "a time-out returns nothing";
}

TEST(PacketLayer, FlushKeepsWhatThePeerSendsMeanwhile) {
    Line_Pair pair;
    const Bytes fromA = RandomBytes(5000, 1), fromB = RandomBytes(30000, 2);
    ASSERT_EQ(5000, pair.a.Send(fromA.data(), 5000, 2000));
    ASSERT_EQ(30000, pair.b.Send(fromB.data(), 30000, 2000));
    // b reads a's data while a flushes: a's flush reads b's data to find its
    // acknowledgements and must keep every byte of it.
    std::thread reader([&] { EXPECT_EQ(fromA, ReceiveUpTo(pair.b, fromA.size(), 2000)); });
    EXPECT_TRUE(pair.a.Flush(5000));
    reader.join();
    EXPECT_EQ(fromB, ReceiveUpTo(pair.a, fromB.size(), 2000));
}

TEST(PacketLayer, RawModePassesBytesStraightToTheLine) {
    Line_Pair pair;
    pair.line.Record(0);
    pair.a.SetRawMode(true);
    pair.b.SetRawMode(true);
    const Bytes hello = {'R', 'E', 'A', 'D', 'Y', 0x11, 0x7E, '\r'};
    ASSERT_EQ(8, pair.a.Send(hello.data(), 8, 1000));
    EXPECT_EQ(hello, ReceiveUpTo(pair.b, 8, 1000));
    EXPECT_EQ(hello, pair.line.Recorded(0)) << "no frame, no escape";
    EXPECT_TRUE(pair.a.Flush(100));
    // Back in packet mode the two talk in frames again.
    pair.a.SetRawMode(false);
    pair.b.SetRawMode(false);
    const Bytes data = RandomBytes(3000, 3);
    ASSERT_EQ(3000, pair.a.Send(data.data(), 3000, 1000));
    EXPECT_EQ(data, ReceiveUpTo(pair.b, data.size(), 2000));
}

TEST(PacketLayer, APeerThatStopsAnsweringEndsTheLinkAndReleasesTheWriter) {
    Comm_Packet_Timing times = ShortPacketTimes();
    times.initialRtoMs = 20;
    Line_Pair pair(Line_Damage(), 1, times);
    pair.line.SetDead(0, true);
    // More than the window and the send packet hold: the writer waits for room until the
    // sender gives up after ten back-offs (20 ms x 2, 3, ... 11).
    const Bytes data = RandomBytes(400000, 4);
    std::atomic<int> taken{-1};
    std::thread writer([&] { taken = pair.a.Send(data.data(), static_cast<int>(data.size()), INFINITE); });
    BYTE buffer[64];
    const DWORD start = ::GetTickCount();
    while (!pair.a.IsStopped() && ::GetTickCount() - start < 20000) pair.a.Receive(buffer, sizeof buffer, 20, 10);
    writer.join();
    EXPECT_TRUE(pair.a.IsStopped());
    EXPECT_EQ(0, taken) << "a writer waiting for room is released with 0";
    EXPECT_GE(::GetTickCount() - start, 20u * 65) << "ten back-offs took their time";
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.Send(buffer, 1, 100); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.Receive(buffer, 1, 100, 10); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { pair.a.Flush(100); }));
    // The other side heard nothing and is still fine; a detaches cleanly.
    EXPECT_FALSE(pair.b.IsStopped());
    pair.a.Detach();
    EXPECT_FALSE(pair.a.IsAttached());
}

TEST(PacketLayer, AMegabyteArrivesWholeAndInOrderThroughADamagedLine) {
    const struct {
        const char* what;
        Line_Damage damage;
    } cases[] = {
        {"clean", {}},
        {"1% loss", {0.01}},
        {"5% loss", {0.05}},
        {"0.1% corruption", {0, 0.001}},
        {"1% corruption", {0, 0.01}},
        {"all at once, split reads", {0.01, 0.01, 0.01, 0.01, 0.05, 3, true}},
    };
    const Bytes data = RandomBytes(1 << 20, 5);
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD start = ::GetTickCount();
        Line_Pair pair(c.damage, ++seed);
        const Transfer_Result result = Transfer(pair.a, pair.b, data, 60000);
        // Never a gap: what arrived is the start of what was sent.
        ASSERT_LE(result.received.size(), data.size());
        EXPECT_TRUE(std::equal(result.received.begin(), result.received.end(), data.begin()));
        if (result.received.size() < data.size()) {
            EXPECT_TRUE(result.senderFailed || result.receiverFailed) << "a short transfer must report its failure";
        }
        EXPECT_EQ(data.size(), result.received.size()) << "the layer copes with this much damage";
        EXPECT_TRUE(result.flushed);
        const Line_Counts counts = pair.line.Counts(0);
        if (c.damage.loss + c.damage.corruption > 0) {
            EXPECT_GT(counts.damagedWrites, 0);
        }
        printf("  %s: %lld line bytes, %lld writes (%lld damaged), %lu ms\n", c.what, counts.bytesWritten,
               counts.writes, counts.damagedWrites, ::GetTickCount() - start);
    }
}

// One side hands its place on the line to another communications object in the middle of a
// stream each way: the peer notices nothing, what had arrived and was not read is read first
// (kept by the flush, left in a frame or not yet parsed: reads split the frames), and both
// directions go on. Handed over at several points of the stream.
TEST(PacketLayer, AnotherObjectGoesOnWhereTheLayerLeftTheLine) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        Line_Damage damage;
        damage.splitReads = true;
        Line_Pair pair(damage, seed);
        const Bytes toB = RandomBytes(20000, seed), toA = RandomBytes(7000, seed + 50);
        const Bytes later = RandomBytes(9000, seed + 100);
        ASSERT_EQ(20000, pair.a.Send(toB.data(), 20000, 5000));
        const size_t firstPart = 1500 * seed;
        Bytes received = ReceiveUpTo(pair.b, firstPart, 3000);
        ASSERT_EQ(firstPart, received.size());
        ASSERT_EQ(7000, pair.b.Send(toA.data(), 7000, 5000));
        std::thread reader([&] { EXPECT_EQ(toA, ReceiveUpTo(pair.a, toA.size(), 3000)); });
        Comm_Packet_State state;
        const bool handed = pair.b.DetachKeepingPackets(state, 10000);
        reader.join();
        ASSERT_TRUE(handed);
        EXPECT_FALSE(pair.b.IsAttached());
        EXPECT_EQ(7000u, state.nextSend);

        Comm next;
        next.SetPacketTiming(ShortPacketTimes());
        next.ResumePacketsAt(state);
        ASSERT_TRUE(next.AttachDevice(pair.line.NewEnd(1)));
        const Bytes rest = ReceiveUpTo(next, toB.size() - firstPart, 3000);
        received.insert(received.end(), rest.begin(), rest.end());
        EXPECT_EQ(toB, received);
        ASSERT_EQ(9000, pair.a.Send(later.data(), 9000, 5000));
        EXPECT_EQ(later, ReceiveUpTo(next, later.size(), 3000));
        ASSERT_EQ(9000, next.Send(later.data(), 9000, 5000));
        EXPECT_EQ(later, ReceiveUpTo(pair.a, later.size(), 3000));
        EXPECT_TRUE(next.Flush(5000));
        EXPECT_TRUE(pair.a.Flush(5000));
        EXPECT_FALSE(pair.a.IsStopped());
        next.Detach();
    }
}

// A layer that is not running has no place to hand over; a restart numbers the stream from 0
// again on the same device, as the peer's restart after a plain-text greeting does.
TEST(PacketLayer, NothingToHandOverWithoutTheLayerAndARestartBeginsAtZero) {
    Line_Pair pair;
    Comm_Packet_State state;
    pair.b.SetRawMode(true);
    EXPECT_FALSE(pair.b.DetachKeepingPackets(state, 100)) << "raw mode";
    EXPECT_TRUE(pair.b.IsAttached());
    pair.b.SetRawMode(false);
    const Bytes hello = RandomBytes(3000, 9);
    ASSERT_EQ(3000, pair.a.Send(hello.data(), 3000, 2000));
    EXPECT_EQ(hello, ReceiveUpTo(pair.b, hello.size(), 2000));
    EXPECT_TRUE(pair.a.Flush(3000));
    pair.a.RestartPacketLayer();
    pair.b.RestartPacketLayer();
    pair.line.Record(0);
    ASSERT_EQ(1, pair.a.Send(reinterpret_cast<const BYTE*>("A"), 1, 1000));
    EXPECT_EQ(Bytes{'A'}, ReceiveUpTo(pair.b, 1, 2000));
    const Bytes line = pair.line.Recorded(0);
    ASSERT_GE(line.size(), 7u);
    EXPECT_EQ("7E 7D 00 00 00 00 41", Hex(Bytes(line.begin(), line.begin() + 7))) << "a bare frame end, then offset 0";
}
