// The frame of the packet layer byte for byte: CRC, escaping, golden frames, and the
// receiver's parser with its acceptance rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "classes/transport/device/comm_base.h"
#include "classes/transport/device/comm_packet_receive.h"
#include "comm_test_clock.h"

using namespace kv_test;

namespace {

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Hex(const Bytes& bytes) {
    std::string text;
    char hex[4];
    for (BYTE b : bytes) {
        snprintf(hex, sizeof hex, "%02X ", b);
        text += hex;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

Bytes FrameOf(Comm_Packet& packet) {
    Gfc_Buffer out;
    packet.AppendFrame(out);
    return Bytes(out.GetData(), out.GetData() + out.GetLength());
}

Bytes DataFrame(DWORD sequence, const Bytes& data) {
    Comm_Packet packet;
    packet.SetSequence(sequence);
    packet.GetData().Assign(data.data(), static_cast<int>(data.size()));
    return FrameOf(packet);
}

Bytes AckFrame(DWORD expected) {
    Comm_Packet_Ack ack(expected);
    return FrameOf(ack);
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Accepted {
    DWORD sequence;
    Bytes data;
    bool operator==(const Accepted& o) const { return sequence == o.sequence && data == o.data; }
};

// Feeds the bytes to the parser in reads of at most `chunk` bytes and collects the data
// frames it accepts.
std::vector<Accepted> Parse(Comm_Packet_Receive& receiver, const Bytes& bytes, size_t chunk = 4110) {
    std::vector<Accepted> accepted;
    for (size_t at = 0; at < bytes.size();) {
        const int count = receiver.PutReceived(bytes.data() + at, static_cast<int>(std::min(chunk, bytes.size() - at)));
        EXPECT_GT(count, 0);
        at += static_cast<size_t>(count);
        while (receiver.ParseReceived()) {
            Accepted a{receiver.GetSequence(), {}};
            BYTE buffer[700];
            for (int n; (n = receiver.TakeData(buffer, sizeof buffer)) > 0;) a.data.insert(a.data.end(), buffer, buffer + n);
            accepted.push_back(a);
        }
    }
    return accepted;
}

// A device that hands out scripted reads, one script entry per read.
class Script_Reads : public Comm_Base {
public:
    std::vector<Bytes> reads;
    int readCalls = 0;
    void Detach() override {}
    bool AbortRead() override { return true; }
    int Read(BYTE* buffer, int length, DWORD, DWORD) override {
        ++readCalls;
        if (reads.empty()) return 0;
        Bytes next = reads.front();
        reads.erase(reads.begin());
        const int n = std::min(length, static_cast<int>(next.size()));
        std::copy(next.begin(), next.begin() + n, buffer);
        return n;
    }
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return true; }
    int Write(const BYTE*, int length, DWORD) override { return length; }
    bool IsAttached() override { return true; }
    bool IsReliable() override { return false; }
    bool HasLineError() override { return false; }
};

}  // namespace

TEST(CommFrame, CrcIsCrc16Mcrf4xx) {
    EXPECT_EQ(0x6F91, Comm_Frame::Crc16(Comm_Frame::kCrcInitial, reinterpret_cast<const BYTE*>("123456789"), 9));
    EXPECT_EQ(0xFFFF, Comm_Frame::Crc16(Comm_Frame::kCrcInitial, nullptr, 0));
    // Over four copies of the low sequence byte, the data and the type.
    const Bytes covered = {0x05, 0x05, 0x05, 0x05, 0x11, 0x7E, 0x91, 0x7D};
    EXPECT_EQ(Comm_Frame::Crc16(Comm_Frame::kCrcInitial, covered.data(), 8),
              Comm_Frame::FrameCrc(0x12345605, covered.data() + 4, 3, 0x7D));
}

TEST(CommFrame, GoldenFrames) {
    const struct {
        const char* what;
        Bytes frame;
        const char* expected;
    } cases[] = {
        {"acknowledgement of 0", AckFrame(0), "00 00 00 00 DC FD 7E 7B"},
        {"data 'A' at 0", DataFrame(0, B("A")), "00 00 00 00 41 AC FF 7E 7D"},
        {"data 11 7E 91 at 5", DataFrame(5, {0x11, 0x7E, 0x91}), "05 00 00 00 7E 31 7E 7C 7E 51 A3 CE 7E 7D"},
        {"escapes in data, raw 00 and FF", DataFrame(0x12345678, {0x13, 0x93, 0x00, 0xFF}),
         "78 56 34 12 7E 33 7E 53 00 FF 0C 64 7E 7D"},
        {"acknowledgement of 0x10200", AckFrame(0x10200), "00 02 01 00 DC FD 7E 7B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Hex(c.frame));
    }
}

TEST(CommFrame, OnlyTheFiveBytesAreEscaped) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // A sequence number of blanks needs no escape, so the data starts at offset 4.
        const Bytes frame = DataFrame(0x20202020, {static_cast<BYTE>(b)});
        Bytes expected = {static_cast<BYTE>(b)};
        if (b == 0x11 || b == 0x13) expected = {0x7E, static_cast<BYTE>(b + 0x20)};
        if (b == 0x91 || b == 0x93) expected = {0x7E, static_cast<BYTE>(b - 0x40)};
        if (b == 0x7E) expected = {0x7E, 0x7C};
        EXPECT_EQ(expected, Bytes(frame.begin() + 4, frame.begin() + 4 + static_cast<long>(expected.size())));
        for (size_t i = 0; i + 2 < frame.size(); ++i) {
            const BYTE f = frame[i];
            EXPECT_TRUE(f != 0x11 && f != 0x13 && f != 0x91 && f != 0x93) << "flow control byte on the line at " << i;
        }
    }
}

TEST(CommFrame, TheReceiverTakesEveryByteEscapedOrRaw) {
    // All 256 byte values, written the other way where the unescaping table allows it:
    // '~' 0x20-0x3F for 0x00-0x1F, '~' 0x40-0x5F for 0x80-0x9F, '~y' 0x7F, '~z' 0xFF, '~|' '~';
    // raw otherwise, the flow-control bytes among them.
    Bytes data;
    for (int b = 0; b < 256; ++b) data.push_back(static_cast<BYTE>(b));
    const Bytes escaped = DataFrame(0, data);
    Bytes line(escaped.begin(), escaped.begin() + 4);
    for (int b = 0; b < 256; ++b) {
        if (b <= 0x1F) line.insert(line.end(), {0x7E, static_cast<BYTE>(b + 0x20)});
        else if (b >= 0x80 && b <= 0x9F) line.insert(line.end(), {0x7E, static_cast<BYTE>(b - 0x40)});
        else if (b == 0x7F) line.insert(line.end(), {0x7E, 'y'});
        else if (b == 0xFF) line.insert(line.end(), {0x7E, 'z'});
        else if (b == 0x7E) line.insert(line.end(), {0x7E, '|'});
        else line.push_back(static_cast<BYTE>(b));
    }
    // The CRC bytes and the end as the sender wrote them: after the sequence number and the
    // data, in which the sender escaped five of the 256 values.
    const size_t tail = 4 + 256 + 5;
    line.insert(line.end(), escaped.begin() + static_cast<long>(tail), escaped.end());

    Test_Clock clock;
    Comm_Packet_Receive receiver(clock);
    EXPECT_EQ((std::vector<Accepted>{{0, data}}), Parse(receiver, line));
    EXPECT_EQ(256u, receiver.GetExpectedSequence());

    // An escape the table does not know ('~a') yields 0x00, and the frame fails its CRC.
    Bytes unknown = DataFrame(256, {0x00});
    unknown.erase(unknown.begin() + 4);
    unknown.insert(unknown.begin() + 4, {0x7E, 'a'});
    EXPECT_EQ((std::vector<Accepted>{{256, {0x00}}}), Parse(receiver, unknown));
    Bytes notZero = DataFrame(257, {0x01});
    notZero[4] = 0x7E;
    notZero.insert(notZero.begin() + 5, 'a');
    EXPECT_TRUE(Parse(receiver, notZero).empty());
}

TEST(CommFrame, FramesSplitAcrossReadsAndGluedTogether) {
    std::mt19937 random(7);
    std::vector<Accepted> sent;
    Bytes line = B("~}");
    DWORD sequence = 0;
    for (int i = 0; i < 20; ++i) {
        Bytes data(random() % 2049);
        for (BYTE& b : data) b = static_cast<BYTE>(random());
        if (i == 3) data.clear();  // an empty data frame is a frame too
        sent.push_back({sequence, data});
        line = line + DataFrame(sequence, data);
        if (i % 5 == 0) line = line + AckFrame(0x4000 + i);  // acknowledgements between them
        sequence += static_cast<DWORD>(data.size());
    }
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(1000), size_t(4110)}) {
        SCOPED_TRACE(chunk);
        Test_Clock clock;
        Comm_Packet_Receive receiver(clock);
        EXPECT_EQ(sent, Parse(receiver, line, chunk));
        EXPECT_EQ(sequence, receiver.GetExpectedSequence());
        EXPECT_EQ(0x4000u + 15, receiver.GetLastAck());
    }
}

TEST(CommFrame, DroppedFramesLeaveNoTrace) {
    const struct {
        const char* what;
        Bytes line;
        bool asksForAck;
    } cases[] = {
        {"bad CRC", [] { Bytes f = DataFrame(0, B("hello")); f[5] ^= 0x01; return f; }(), false},
        {"bare frame end", B("~}"), false},
        {"too short for its fields", Bytes{1, 2, 3, 4, 5, 0x7E, 0x7D}, false},
        // The CRC sees only the low sequence byte: this frame passes it but is not the one
        // expected at 0.
        {"sequence damaged above its low byte", DataFrame(0x00010200, B("hello")), true},
        {"already received", DataFrame(0, B("hello")), true},
        {"out of order", DataFrame(100, B("hello")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Clock clock;
        Comm_Packet_Receive receiver(clock);
        if (std::string(c.what) == "already received") {
            ASSERT_EQ(1u, Parse(receiver, DataFrame(0, B("hi"))).size());
            ASSERT_TRUE(receiver.ClaimAckDue(true));  // acknowledged already
            ASSERT_EQ(2u, receiver.GetExpectedSequence());
        }
        const DWORD expected = receiver.GetExpectedSequence();
        EXPECT_TRUE(Parse(receiver, c.line).empty());
        EXPECT_EQ(expected, receiver.GetExpectedSequence());
        EXPECT_EQ(Comm_Packet_Receive::kNoAck, receiver.GetLastAck());
        // A repeated or out-of-order frame is acknowledged at the sender's next look.
        EXPECT_EQ(c.asksForAck, receiver.ClaimAckDue(false));
        // The next frame in order still gets through.
        EXPECT_EQ(1u, Parse(receiver, DataFrame(expected, B("next"))).size());
    }
}

TEST(CommFrame, GarbageWithoutAFrameEndIsDroppedInFrameSizedSteps) {
    Test_Clock clock;
    Comm_Packet_Receive receiver(clock);
    EXPECT_TRUE(Parse(receiver, Bytes(2055, 'x')).empty());
    EXPECT_FALSE(receiver.ClaimAckDue(false)) << "2055 bytes are still a frame's worth";
    EXPECT_TRUE(Parse(receiver, Bytes(1, 'x')).empty());
    EXPECT_TRUE(receiver.ClaimAckDue(false)) << "the 2056th byte drops the partial frame";
    EXPECT_TRUE(Parse(receiver, Bytes(3000, 'x')).empty());
    EXPECT_TRUE(receiver.ClaimAckDue(false));
    // The bare frame end a sender starts with closes the rest of the garbage.
    EXPECT_EQ((std::vector<Accepted>{{0, B("after")}}), Parse(receiver, B("~}") + DataFrame(0, B("after"))));
}

TEST(CommFrame, AcknowledgementsAndTheDuplicateFlag) {
    Test_Clock clock;
    Comm_Packet_Receive receiver(clock);
    Parse(receiver, AckFrame(0));
    EXPECT_EQ(0u, receiver.GetLastAck());
    EXPECT_FALSE(receiver.HasDuplicateAck()) << "the first acknowledgement after a reset";
    Parse(receiver, AckFrame(2048));
    EXPECT_FALSE(receiver.HasDuplicateAck());
    Parse(receiver, AckFrame(2048));
    EXPECT_TRUE(receiver.TakeDuplicateAck());
    EXPECT_FALSE(receiver.HasDuplicateAck());
    EXPECT_EQ(0u, receiver.GetAckDueMark()) << "acknowledgements are not acknowledged";

    receiver.Reset(false);
    EXPECT_EQ(Comm_Packet_Receive::kNoAck, receiver.GetLastAck());
    Parse(receiver, AckFrame(0xFFFFFFFF));
    EXPECT_TRUE(receiver.HasDuplicateAck()) << "0xFFFFFFFF matches the number before any acknowledgement";
}

TEST(CommFrame, AResetForgetsTheOldStreamAndTakesTheFirstFrameAtZero) {
    Test_Clock clock;
    Comm_Packet_Receive receiver(clock);
    // A line that has carried data: a frame accepted and not yet handed out, a duplicate
    // acknowledgement, an acknowledgement owed, and half of the next frame read.
    const Bytes next = DataFrame(6, B("pending"));
    const Bytes line = DataFrame(0, B("before")) + AckFrame(7) + AckFrame(7) + Bytes(next.begin(), next.begin() + 6);
    ASSERT_EQ(static_cast<int>(line.size()), receiver.PutReceived(line.data(), static_cast<int>(line.size())));
    ASSERT_TRUE(receiver.ParseReceived());
    EXPECT_FALSE(receiver.ParseReceived());
    ASSERT_EQ(6u, receiver.GetExpectedSequence());
    ASSERT_TRUE(receiver.HasDuplicateAck());
    ASSERT_NE(0u, receiver.GetAckDueMark());
    ASSERT_TRUE(receiver.HasData());

    receiver.Reset(false);
    EXPECT_EQ(0u, receiver.GetExpectedSequence());
    EXPECT_EQ(Comm_Packet_Receive::kNoAck, receiver.GetLastAck());
    EXPECT_FALSE(receiver.HasDuplicateAck());
    EXPECT_EQ(0u, receiver.GetAckDueMark());
    EXPECT_FALSE(receiver.HasData());
    EXPECT_EQ(0, receiver.GetDataLeft());
    // The peer starts its stream again at 0: its first frame is taken whole, not glued to the
    // half frame read before, and not dropped as a repeat of the old stream's data.
    EXPECT_EQ((std::vector<Accepted>{{0, B("again")}}), Parse(receiver, DataFrame(0, B("again"))));
    EXPECT_EQ(5u, receiver.GetExpectedSequence());
    EXPECT_TRUE(Parse(receiver, DataFrame(6, B("old stream"))).empty()) << "the old stream's place means nothing now";
}

TEST(CommFrame, DelayedAcknowledgement) {
    Test_Clock clock;
    Comm_Packet_Receive receiver(clock, 1000);
    EXPECT_FALSE(receiver.ClaimAckDue(false)) << "nothing owed";
    Parse(receiver, DataFrame(0, B("one")));
    const DWORD first = clock.now;
    clock.Advance(600);
    Parse(receiver, DataFrame(3, B("two")));
    EXPECT_EQ(first, receiver.GetAckDueMark()) << "the delay runs from the first frame not acknowledged";
    clock.Advance(400);
    EXPECT_FALSE(receiver.ClaimAckDue(false)) << "1000 ms: not yet";
    clock.Advance(1);
    EXPECT_TRUE(receiver.ClaimAckDue(false));
    EXPECT_EQ(6u, receiver.GetExpectedSequence());
    EXPECT_FALSE(receiver.ClaimAckDue(false)) << "claimed once";
    EXPECT_TRUE(receiver.ClaimAckDue(true)) << "forced";

    // A repeat asks for one at once, also when one has been owed for a while already.
    Parse(receiver, DataFrame(6, B("three")));
    clock.Advance(1500);
    Parse(receiver, DataFrame(6, B("three")));
    EXPECT_TRUE(receiver.ClaimAckDue(false));
}

TEST(CommFrame, ReadingTheDeviceUntilDataArrives) {
    Test_Clock clock;
    Comm_Packet_Receive receiver(clock);
    Script_Reads device;
    const Bytes first = DataFrame(0, B("first")), second = DataFrame(5, B("second"));
    const Bytes both = first + second;
    // The first frame comes in three reads, glued to the start of the second.
    device.reads = {Bytes(both.begin(), both.begin() + 3), Bytes(both.begin() + 3, both.begin() + 12),
                    Bytes(both.begin() + 12, both.end())};
    ASSERT_TRUE(receiver.ReadUntilData(device, 1000, 10));
    EXPECT_EQ(3, device.readCalls);
    EXPECT_EQ(5, receiver.GetDataLeft());
    BYTE buffer[16];
    EXPECT_EQ(5, receiver.TakeData(buffer, sizeof buffer));
    EXPECT_EQ(0, receiver.TakeData(buffer, sizeof buffer));
    EXPECT_FALSE(receiver.HasData());
    // The second frame is in the bytes already read.
    ASSERT_TRUE(receiver.ReadUntilData(device, 1000, 10));
    EXPECT_EQ(3, device.readCalls);
    EXPECT_EQ(3, receiver.TakeData(buffer, 3));
    EXPECT_EQ(B("sec"), Bytes(buffer, buffer + 3));
    EXPECT_EQ(3, receiver.TakeData(buffer, 16));
    // A read that brings nothing ends the wait.
    EXPECT_FALSE(receiver.ReadUntilData(device, 1000, 10));
    EXPECT_EQ(4, device.readCalls);
}

TEST(CommFrame, MutatedFramesNeverYieldFalseData) {
    // Frames of known packets, mutated at random: whatever the parser accepts must follow on
    // from what it accepted before, fit a frame and carry the CRC its fields call for, and
    // the parser must stay within its buffers.
    std::mt19937 random(20240513);
    const std::vector<Bytes> corpus = {DataFrame(0, B("hello")), AckFrame(0) + DataFrame(0, {0x11, 0x7E, 0x93}),
                                       B("~}") + DataFrame(0, Bytes(2048, 0x7E)), DataFrame(0, {}) + DataFrame(0, B("x"))};
    for (int round = 0; round < 3000; ++round) {
        Bytes mutant = corpus[random() % corpus.size()];
        for (int m = 1 + static_cast<int>(random() % 4); m > 0; --m) {
            const long at = mutant.empty() ? 0 : static_cast<long>(random() % mutant.size());
            switch (random() % 5) {
            case 0:
                if (!mutant.empty()) mutant[at] ^= static_cast<BYTE>(1u << (random() % 8));
                break;
            case 1:
                if (!mutant.empty()) mutant[at] = static_cast<BYTE>(random());
                break;
            case 2:
                mutant.insert(mutant.begin() + at, {0x7E, static_cast<BYTE>(random())});
                break;
            case 3:
                if (!mutant.empty()) mutant.erase(mutant.begin() + at);
                break;
            default: {
                const Bytes prefix(mutant.begin(), mutant.begin() + at);
                mutant.insert(mutant.begin() + at, prefix.begin(), prefix.end());
                break;
            }
            }
        }
        Test_Clock clock;
        Comm_Packet_Receive receiver(clock);
        DWORD expected = 0;
        const size_t chunk = 1 + random() % 64;
        for (size_t at = 0; at < mutant.size();) {
            at += static_cast<size_t>(receiver.PutReceived(mutant.data() + at, static_cast<int>(std::min(chunk, mutant.size() - at))));
            while (receiver.ParseReceived()) {
                const Gfc_Buffer& data = receiver.GetData();
                ASSERT_EQ(expected, receiver.GetSequence()) << "round " << round;
                ASSERT_LE(data.GetLength(), 2048) << "round " << round;
                ASSERT_EQ(Comm_Frame::FrameCrc(expected, data.GetData(), data.GetLength(), Comm_Frame::kDataType),
                          receiver.GetCrc())
                    << "round " << round;
                expected += static_cast<DWORD>(data.GetLength());
                BYTE sink[2048];
                receiver.TakeData(sink, sizeof sink);
            }
        }
        ASSERT_EQ(expected, receiver.GetExpectedSequence()) << "round " << round;
    }
}

// What was read and not parsed goes to another receive state, which expects the stream from
// where the first one stood: a frame whose data holds a '~' (escaped on the line), cut in the
// middle of that escape, and the next frame after it, read in one go. The bytes handed over
// hold the frame begun with its '~' escaped again and the pending escape, byte for byte.
TEST(CommFrame, UnparsedBytesAndTheExpectedNumberGoOnInAnotherReceiveState) {
    Test_Clock clock;
    Comm_Packet_Receive first(clock);
    const Bytes one = DataFrame(0, B("one"));
    const Bytes two = DataFrame(3, B("t~o"));
    const Bytes three = DataFrame(6, B("three"));
    // "two" on the line: sequence 03 00 00 00, then 't', then the escape "~|" of its '~'.
    ASSERT_EQ("03 00 00 00 74 7E 7C", Hex(Bytes(two.begin(), two.begin() + 7)));
    // Read: "one" whole, "two" up to its escape's '~'.
    const Bytes read = one + Bytes(two.begin(), two.begin() + 6);
    ASSERT_EQ(static_cast<int>(read.size()), first.PutReceived(read.data(), static_cast<int>(read.size())));
    ASSERT_TRUE(first.ParseReceived());
    ASSERT_EQ(3u, first.GetExpectedSequence());
    // The read also brought "three": nothing more is parsed before the hand-over.
    Gfc_Buffer unparsed;
    first.TakeUnparsed(unparsed);
    EXPECT_EQ("03 00 00 00 74 7E", Hex(Bytes(unparsed.GetData(), unparsed.GetData() + unparsed.GetLength())));
    Gfc_Buffer none;
    first.TakeUnparsed(none);
    EXPECT_EQ(0, none.GetLength()) << "handed over once";
    EXPECT_FALSE(first.ParseReceived());

    // A frame begun whose '~' was read whole: it goes over escaped again.
    Comm_Packet_Receive cut(clock);
    const Bytes upToTilde(two.begin(), two.begin() + 7);
    ASSERT_EQ(7, cut.PutReceived(upToTilde.data(), 7));
    EXPECT_FALSE(cut.ParseReceived());
    Gfc_Buffer escaped;
    cut.TakeUnparsed(escaped);
    EXPECT_EQ("03 00 00 00 74 7E 7C", Hex(Bytes(escaped.GetData(), escaped.GetData() + escaped.GetLength())));

    Comm_Packet_Receive next(clock);
    next.ResetAt(first.GetExpectedSequence());
    const Bytes handed = Bytes(unparsed.GetData(), unparsed.GetData() + unparsed.GetLength()) +
                         Bytes(two.begin() + 6, two.end()) + three;
    EXPECT_EQ((std::vector<Accepted>{{3, B("t~o")}, {6, B("three")}}), Parse(next, handed));
    EXPECT_EQ(11u, next.GetExpectedSequence());
    // A fresh state would have taken the old stream's frames for repeats of nothing.
    Comm_Packet_Receive fresh(clock);
    EXPECT_TRUE(Parse(fresh, handed).empty());
}
