// The telnet output side: every 0xFF doubled on the wire, and which data bytes a wire cut
// carries.
#include <gtest/gtest.h>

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
