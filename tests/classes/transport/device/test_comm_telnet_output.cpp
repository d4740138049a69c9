// The telnet output side: every 0xFF doubled on the wire, and which data bytes a wire cut
// carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "classes/transport/device/commnvt_protocol.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Encoded(const Bytes& data) {
    Gfc_Buffer wire;
    Comm_Telnet_Output::Encode(data.data(), static_cast<int>(data.size()), wire);
    return Bytes(wire.GetData(), wire.GetData() + wire.GetLength());
}

}  // namespace

TEST(CommTelnetOutput, EveryFFIsDoubledOnTheWire) {
    const struct {
        Bytes data;
        Bytes wire;
    } cases[] = {
        {{}, {}},
        {{'A', 0xFF, 'B'}, {'A', 0xFF, 0xFF, 'B'}},
        {{0xFF}, {0xFF, 0xFF}},
        {{0xFF, 0xFF, 0xFE}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {{'x', 'y'}, {'x', 'y'}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.wire, Encoded(c.data));
}

TEST(CommTelnetOutput, AWireCutCountsTheDataItCarries) {
    const Bytes data = {'A', 0xFF, 'B', 0xFF};  // wire: A FF FF B FF FF
    const struct {
        int wireSent;
        int carried;
        bool owed;
    } cases[] = {
        {0, 0, false}, {1, 1, false}, {2, 2, true},  // cut between the two copies of the first 0xFF
        {3, 2, false}, {4, 3, false}, {5, 4, true}, {6, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wireSent);
        bool owed = !c.owed;
        EXPECT_EQ(c.carried, Comm_Telnet_Output::DataBytesCarried(data.data(), 4, c.wireSent, owed));
        EXPECT_EQ(c.owed, owed);
    }
}

TEST(CommTelnetOutput, EncodedRandomDataComesBackThroughTheInputFilter) {
    std::mt19937 random(77);
    for (int round = 0; round < 200; ++round) {
        Bytes data(1 + random() % 300);
        for (BYTE& b : data) b = random() % 4 == 0 ? 0xFF : static_cast<BYTE>(random());
        Bytes wire = Encoded(data);
        Comm_Telnet_Input input;
        Gfc_Buffer answers;
        const int kept = input.Filter(wire.data(), static_cast<int>(wire.size()), answers);
        ASSERT_EQ(data, Bytes(wire.begin(), wire.begin() + kept));
        ASSERT_EQ(0, answers.GetLength());
    }
}

namespace {

// The wire form written the plain way, byte by byte: what Encode must give.
Bytes DoubledOneByOne(const Bytes& data) {
    Bytes wire;
    for (BYTE b : data) {
        wire.push_back(b);
        if (b == 0xFF) wire.push_back(0xFF);
    }
    return wire;
}

}  // namespace

// The encoder and the input filter look for 0xFF several bytes at a time: a 0xFF at any place
// of a run, at any alignment of the buffer, alone or beside others, and 0xFE next to it must
// come out as the plain byte-by-byte rule says.
TEST(CommTelnetOutput, A0xFFAtAnyPlaceAndAlignmentIsDoubledAndComesBack) {
    const struct {
        const char* name;
        std::vector<int> places;  // of the 0xFF bytes, from the end when negative
    } layouts[] = {
        {"none", {}}, {"first", {0}}, {"last", {-1}}, {"two apart", {3, 12}}, {"pair", {7, 8}},
    };
    Bytes storage(64 + 8);
    for (const auto& layout : layouts) {
        for (int length = 0; length <= 40; ++length) {
            for (int offset = 0; offset < 8; ++offset) {
                for (int shift = 0; shift < std::max(1, length); ++shift) {
                    SCOPED_TRACE(testing::Message() << layout.name << " length " << length << " offset " << offset << " shift " << shift);
                    BYTE* data = storage.data() + offset;
                    for (int i = 0; i < length; ++i) data[i] = 0xFE;  // one bit from 0xFF
                    for (int place : layout.places) {
                        const int at = (place < 0 ? length + place : place) + shift;
                        if (at >= 0 && at < length) data[at] = 0xFF;
                    }
                    const Bytes plain(data, data + length);
                    Gfc_Buffer wire;
                    wire.Append("<", 1);  // appended after what the buffer held
                    Comm_Telnet_Output::Encode(data, length, wire);
                    Bytes expected = {'<'};
                    const Bytes doubled = DoubledOneByOne(plain);
                    expected.insert(expected.end(), doubled.begin(), doubled.end());
                    ASSERT_EQ(expected, Bytes(wire.GetData(), wire.GetData() + wire.GetLength()));

                    Bytes received(doubled);
                    Comm_Telnet_Input input;
                    Gfc_Buffer answers;
                    const int kept = input.Filter(received.data(), static_cast<int>(received.size()), answers);
                    ASSERT_EQ(plain, Bytes(received.begin(), received.begin() + kept));
                }
            }
        }
    }
}

// A write of several megabytes counts its 0xFF before it reserves the wire form.
TEST(CommTelnetOutput, ALargeWriteIsDoubledAsASmallOne) {
    Bytes data(3 << 20);
    std::mt19937 random(5);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    data.back() = 0xFF;
    const Bytes wire = Encoded(data);
    EXPECT_EQ(DoubledOneByOne(data), wire);
}
