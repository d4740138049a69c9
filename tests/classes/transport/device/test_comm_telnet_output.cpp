// The telnet output side: every 0xFF doubled on the wire, the wire form gathered in pieces
// that point into the data, and which data bytes a wire cut carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "classes/transport/device/commnvt_protocol.h"
#include "support/repeated_bytes.h"

using kv_test::Repeated;

namespace {

using Bytes = std::vector<BYTE>;

// The wire form gathered room pieces at a time and written out, each gathering checked: it
// makes progress, keeps to its room and points into the data, never elsewhere.
Bytes Gathered(const BYTE* data, int length, int room = 256) {
    Bytes wire;
    std::vector<Comm_Piece> pieces(static_cast<size_t>(room));
    int done = 0;
    while (done < length) {
        int carried = -1;
        const int count = Comm_Telnet_Output::Gather(data + done, length - done, pieces.data(), room, carried);
        EXPECT_GT(carried, 0);
        EXPECT_LE(carried, length - done);
        EXPECT_GT(count, 0);
        EXPECT_LE(count, room);
        if (carried <= 0 || count <= 0 || count > room) break;
        for (int i = 0; i < count; ++i) {
            const Comm_Piece& piece = pieces[static_cast<size_t>(i)];
            EXPECT_GT(piece.length, 0);
            EXPECT_TRUE(piece.bytes >= data + done && piece.bytes + piece.length <= data + done + carried)
                << "piece " << i << " lies outside the data it carries";
            wire.insert(wire.end(), piece.bytes, piece.bytes + piece.length);
        }
        done += carried;
    }
    return wire;
}

Bytes Encoded(const Bytes& data) { return Gathered(data.data(), static_cast<int>(data.size())); }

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

// The wire form written out by hand for each layout of 0xFF, gathered into few pieces or
// many: the same bytes whatever the room.
TEST(CommTelnetOutput, TheGatheredWireFormIsTheDataWithEveryFFDoubledWhateverTheRoom) {
    const BYTE F = 0xFF;
    const struct {
        const char* name;
        Bytes data;
        Bytes wire;
    } cases[] = {
        {"empty", {}, {}},
        {"no FF", {'a', 0xFE, 0x00, 0x7F, 'b'}, {'a', 0xFE, 0x00, 0x7F, 'b'}},
        {"one FF alone", {F}, {F, F}},
        {"only FF", {F, F, F, F, F}, {F, F, F, F, F, F, F, F, F, F}},
        {"FF first", {F, 'a', 'b'}, {F, F, 'a', 'b'}},
        {"FF last", {'a', 'b', F}, {'a', 'b', F, F}},
        {"FF first and last", {F, 'a', F}, {F, F, 'a', F, F}},
        {"adjacent FF", {'a', F, F, 'b'}, {'a', F, F, F, F, 'b'}},
        {"runs apart", {F, 'a', F, F, 'b', F, F, F, 'c', F}, {F, F, 'a', F, F, F, F, 'b', F, F, F, F, F, F, 'c', F, F}},
        {"FE beside FF", {0xFE, F, 0xFE, F}, {0xFE, F, F, 0xFE, F, F}},
        {"large, many FF", Repeated({'x', F, 'y', F, F, 0xFE, 'z'}, 5000),
         Repeated({'x', F, F, 'y', F, F, F, F, 0xFE, 'z'}, 5000)},
        {"large, only FF", Repeated({F}, 70000), Repeated({F, F}, 70000)},
        {"large, no FF", Repeated({'q', 0xFE, 0x00}, 30000), Repeated({'q', 0xFE, 0x00}, 30000)},
    };
    for (const auto& c : cases) {
        for (int room : {2, 3, 5, 256}) {
            SCOPED_TRACE(testing::Message() << c.name << ", room " << room);
            const Bytes wire = Gathered(c.data.data(), static_cast<int>(c.data.size()), room);
            ASSERT_EQ(c.wire.size(), wire.size());
            ASSERT_EQ(c.wire, wire);
        }
    }
}

// A gathering never parts a run of 0xFF from its second copies: what it carries goes out whole.
TEST(CommTelnetOutput, AGatheringCarriesWholeRunsOfFF) {
    const Bytes data = {'a', 0xFF, 0xFF, 0xFF, 'b', 0xFF, 'c'};
    const struct {
        int room;
        int carried;
        int pieces;
    } cases[] = {{2, 4, 2}, {3, 4, 2}, {4, 6, 4}, {5, 7, 5}, {256, 7, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        std::vector<Comm_Piece> pieces(static_cast<size_t>(c.room));
        int carried = -1;
        EXPECT_EQ(c.pieces, Comm_Telnet_Output::Gather(data.data(), 7, pieces.data(), c.room, carried));
        EXPECT_EQ(c.carried, carried);
    }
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

// The wire form written the plain way, byte by byte: what the gathering must give.
Bytes DoubledOneByOne(const Bytes& data) {
    Bytes wire;
    for (BYTE b : data) {
        wire.push_back(b);
        if (b == 0xFF) wire.push_back(0xFF);
    }
    return wire;
}

}  // namespace

// The gathering and the input filter look for 0xFF several bytes at a time: a 0xFF at any place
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
                    const Bytes doubled = DoubledOneByOne(plain);
                    ASSERT_EQ(doubled, Gathered(data, length));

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

// A write of several megabytes, gathered in a few pieces at a time.
TEST(CommTelnetOutput, ALargeWriteIsDoubledAsASmallOne) {
    Bytes data(3 << 20);
    std::mt19937 random(5);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    data.back() = 0xFF;
    EXPECT_EQ(DoubledOneByOne(data), Gathered(data.data(), static_cast<int>(data.size()), 7));
}
