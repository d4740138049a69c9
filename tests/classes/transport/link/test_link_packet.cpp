/*
 * Checks the packet that carries one channel's data on a link: a three-byte header, then a payload
 * that stops at LinkPacket::MaxPayload. Written builds the wire form through Append and Write, and
 * the tests compare it with AppendTo, read it back with Read, or damage it first. Read replaces
 * the packet's contents and leaves the stream at the first byte after the packet, so packets can
 * follow each other without a gap. Append and Take move as many bytes as fit or remain and return
 * that count, while damaged input, a failed stream and null buffers end in exceptions.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_packet.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOwn;

namespace {

// Adding one char at a time keeps zero bytes, at which a string made from a plain literal would
// end. The elements are int so that 0xFF can be listed without a narrowing error.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) text += static_cast<char>(b);
    return text;
}

std::string PayloadPattern(int length) {
    std::string text(length, '\0');
    // The step of 7 is odd, so 256 bytes pass before the pattern repeats and a lost or shifted
    // byte shows. It starts 3, 10, 17; index 36 gives 255 and index 37 wraps to 6.
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return text;
}

std::string Written(int channel, const std::string& payload) {
    LinkPacket packet(channel);
    // A payload above the limit would be taken only in part, and this reports it. The check must
    // be an EXPECT, as a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(static_cast<int>(payload.size()), packet.Append(payload.data(), static_cast<int>(payload.size())));
    std::ostringstream os;
    packet.Write(os);
    return os.str();
}

}  // namespace

TEST(LinkPacket, HeaderIsChannelPlus0x20ThenLengthLowAndHigh) {
    struct Case {
        int channel;
        int length;
        std::string header;
    };
    // Channel 94 gives 94 + 32 = 126 = 0x7E. Length 300 is 0x012C and goes out low byte first as
    // 2C 01; 2048 is 0x0800, a full packet.
    const Case cases[] = {
        {5, 3, Bytes({0x25, 0x03, 0x00})},
        {1, 0, Bytes({0x21, 0x00, 0x00})},
        {94, 300, Bytes({0x7E, 0x2C, 0x01})},
        {2, 2048, Bytes({0x22, 0x00, 0x08})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const std::string payload = PayloadPattern(c.length);
        EXPECT_EQ(c.header + payload, Written(c.channel, payload));
        // Gathered after what a buffer already holds: the same bytes.
        LinkPacket packet(c.channel);
        packet.Append(payload.data(), static_cast<int>(payload.size()));
        Gfc_Buffer wire;
        wire.Append("ab", 2);
        packet.AppendTo(wire);
        EXPECT_EQ("ab" + c.header + payload,
                  std::string(reinterpret_cast<const char*>(wire.GetData()), wire.GetLength()));
    }
}

TEST(LinkPacket, ReadTakesExactlyOnePacketAndStartsAtItsFirstByte) {
    const std::string payload = PayloadPattern(700);
    std::istringstream is(Written(7, payload) + Written(3, "xyz"));
    LinkPacket packet;
    packet.Read(is);
    EXPECT_EQ(7, packet.GetChannel());
    // Fatal, because the comparison below reads 700 bytes straight from the payload's memory.
    ASSERT_EQ(700, packet.GetLength());
    EXPECT_EQ(0u, packet.GetReadPosition());
    EXPECT_EQ(payload, std::string(reinterpret_cast<const char*>(packet.GetPayload().GetData()), 700));

    // The same object reads the next packet in place of the first.
    packet.Read(is);
    EXPECT_EQ(3, packet.GetChannel());
    ASSERT_EQ(3, packet.GetLength());
    char taken[3];
    EXPECT_EQ(3, packet.Take(taken, 3, true));
    EXPECT_EQ("xyz", std::string(taken, 3));
}

TEST(LinkPacket, DamagedOrShortInputIsACommunicationError) {
    struct Case {
        const char* what;
        std::string input;
    };
    // The length bytes 01 08 mean 0x0801 = 2049, one above the limit; all 2049 bytes follow, so
    // only the limit can refuse them. In the last row 10 00 announces 16 bytes and 5 follow.
    const Case cases[] = {
        {"length 2049", Bytes({0x22, 0x01, 0x08}) + PayloadPattern(2049)},
        {"length 65535", Bytes({0x22, 0xFF, 0xFF})},
        {"two header bytes", Bytes({0x22, 0x01})},
        {"nothing", ""},
        {"payload shorter than announced", Bytes({0x22, 0x10, 0x00}) + "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.input);
        LinkPacket packet(9);
        EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { packet.Read(is); }));
        // Nothing was reserved for a length the packet cannot carry.
        EXPECT_LE(packet.GetPayload().GetCapacity(), LinkPacket::MaxPayload);
    }
}

TEST(LinkPacket, AppendStopsAtTheLimitAndTakeMovesOnlyWhenConsuming) {
    const std::string data = PayloadPattern(3000);
    LinkPacket packet;
    EXPECT_TRUE(packet.IsEmpty());
    EXPECT_EQ(1000, packet.Append(data.data(), 1000));
    EXPECT_FALSE(packet.IsFull());
    // 2000 bytes are offered but only 2048 - 1000 = 1048 still fit. The caller must look at the
    // returned count and keep the rest.
    EXPECT_EQ(1048, packet.Append(data.data() + 1000, 2000));
    EXPECT_TRUE(packet.IsFull());
    EXPECT_EQ(0, packet.Append(data.data(), 1));

    char peek[10];
    EXPECT_EQ(10, packet.Take(peek, 10, false));
    EXPECT_EQ(0u, packet.GetReadPosition());
    std::string all(2048, '\0');
    // Asks for 5000 with room for 2048, so the packet itself has to stop at what it holds. The
    // peek before did not consume, so this starts at the first byte again.
    EXPECT_EQ(2048, packet.Take(&all[0], 5000, true));
    EXPECT_EQ(data.substr(0, 2048), all);
    EXPECT_TRUE(packet.IsEmpty());
    EXPECT_EQ(0, packet.Take(peek, 10, true));

    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { packet.Append(nullptr, 1); }));
    // An empty packet answered 0 just above, so the null pointer is refused even when there is
    // nothing to take.
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Parameter>([&] { packet.Take(nullptr, 1, true); }));
}

TEST(LinkPacket, WritingToAFailedStreamThrows) {
    std::ostringstream os;
    // A stream with badbit set drops output silently by default, so Write has to look at the state
    // and throw.
    os.setstate(std::ios_base::badbit);
    LinkPacket packet(2);
    packet.Append("a", 1);
    EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { packet.Write(os); }));
}

// Mutated packet streams: every read either throws the communication error or yields a
// packet that fits the limit, and never reads past what its header announced.
TEST(LinkPacket, MutatedStreamsNeverYieldAnOversizedPacket) {
    // The fixed seed gives the same mutations on every run, so a failing round can be repeated.
    std::mt19937 random(20240117);
    const std::string valid = Written(4, PayloadPattern(40)) + Written(6, PayloadPattern(2048)) + Written(1, "A 1 77");
    for (int round = 0; round < 2000; ++round) {
        std::string input = valid;
        const int mutations = 1 + static_cast<int>(random() % 8);
        for (int m = 0; m < mutations; ++m) {
            const std::size_t at = random() % input.size();
            switch (random() % 3) {
                case 0: input[at] = static_cast<char>(random()); break;
                case 1: input.erase(at, 1 + random() % 4); break;
                default: input.insert(at, 1, static_cast<char>(random())); break;
            }
            // The next mutation takes a remainder by input.size(), which must not be zero.
            if (input.empty()) input = "x";
        }
        std::istringstream is(input);
        for (int packets = 0; packets < 8; ++packets) {
            LinkPacket packet;
            const std::streamoff before = is.tellg();
            try {
                packet.Read(is);
            } catch (Exc_Communication_Error* e) {
                // These exceptions are thrown as pointers, so whoever catches one has to release
                // it. The round ends here because the place of the next header is no longer known.
                e->Delete();
                break;
            }
            ASSERT_LE(packet.GetLength(), LinkPacket::MaxPayload);
            // An undamaged first packet moves the stream from 0 to 0 + 3 + 40 = 43. If a short
            // payload were accepted, the failed stream would report -1 here.
            ASSERT_EQ(before + LinkPacket::HeaderLength + packet.GetLength(), static_cast<std::streamoff>(is.tellg()));
        }
    }
}
