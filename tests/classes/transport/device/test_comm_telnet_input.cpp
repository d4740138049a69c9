// The telnet input filter: every command form, answers sent once per change of an option, commands cut
// across reads, and mutated input that must never break the filter's promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "classes/transport/device/commnvt_protocol.h"

namespace {

using Bytes = std::vector<BYTE>;

// Both vectors grow over a whole run of reads, so the result of one long read and that of many
// short ones can be compared directly.
struct Filtered {
    Bytes data;
    Bytes answers;
};

// Runs the chunks through one filter, read after read.
Filtered FilterInReads(Comm_Telnet_Input& input, const std::vector<Bytes>& reads) {
    Filtered out;
    // Each read is copied because Filter rewrites the buffer it is given; the caller's chunks stay
    // as they were.
    for (Bytes read : reads) {
        // A new buffer for each read, so the insert below adds this read's answers and no earlier
        // ones again.
        Gfc_Buffer answers;
        const int kept = input.Filter(read.data(), static_cast<int>(read.size()), answers);
        // Filter compacts in place: the first kept bytes are data, and what lies behind them is
        // left over and must not be taken.
        out.data.insert(out.data.end(), read.begin(), read.begin() + kept);
        out.answers.insert(out.answers.end(), answers.GetData(), answers.GetData() + answers.GetLength());
    }
    return out;
}

// A new filter for each call, so no option counts as already answered from an earlier call and no
// half-read command is pending.
Filtered FilterOnce(const Bytes& bytes) {
    Comm_Telnet_Input input;
    return FilterInReads(input, {bytes});
}

// IAC has the value of a data byte 0xFF, which is why such a byte arrives doubled. The other four
// take an option byte, which makes those commands three bytes long.
const BYTE IAC = 0xFF, DONT = 0xFE, DO = 0xFD, WONT = 0xFC, WILL = 0xFB;

}  // namespace

TEST(CommTelnetInput, EveryCommandFormIsRemovedAndAnsweredAsTheTableSays) {
    const struct {
        const char* what;
        Bytes input;
        Bytes data;
        Bytes answers;
    } cases[] = {
        {"plain data", {'a', 'b', 0x00, 0xFE}, {'a', 'b', 0x00, 0xFE}, {}},
        {"IAC IAC is one data 0xFF", {'a', IAC, IAC, 'b'}, {'a', 0xFF, 'b'}, {}},
        {"two-byte command", {'a', IAC, 0xF1, 'b'}, {'a', 'b'}, {}},
        {"WILL BINARY", {IAC, WILL, 0}, {}, {IAC, DO, 0}},
        {"WILL ECHO", {IAC, WILL, 1}, {}, {IAC, DO, 1}},
        {"WILL SUPPRESS-GO-AHEAD", {IAC, WILL, 3}, {}, {IAC, DO, 3}},
        {"WILL other", {IAC, WILL, 24}, {}, {IAC, DONT, 24}},
        {"WONT x", {'a', IAC, WONT, 1, 'b'}, {'a', 'b'}, {}},
        {"DO BINARY", {IAC, DO, 0}, {}, {IAC, WILL, 0}},
        {"DO SUPPRESS-GO-AHEAD", {IAC, DO, 3}, {}, {IAC, WILL, 3}},
        {"DO ECHO", {IAC, DO, 1}, {}, {IAC, WONT, 1}},
        {"DO other", {IAC, DO, 31}, {}, {IAC, WONT, 31}},
        {"DONT x", {IAC, DONT, 0, 'z'}, {'z'}, {}},
        {"option 0xFF after a verb is an option", {IAC, WILL, 0xFF, 'z'}, {'z'}, {IAC, DONT, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Filtered out = FilterOnce(c.input);
        EXPECT_EQ(c.data, out.data);
        EXPECT_EQ(c.answers, out.answers);
    }
}

TEST(CommTelnetInput, BinaryAndSuppressGoAheadAreAcceptedOnceOtherOptionsOncePerChange) {
    Comm_Telnet_Input input;
    // Option 1 is asked for in both directions, and each direction has its own state: WILL 1 is
    // accepted with DO 1, while DO 1 is refused with WONT 1.
    const Filtered first =
        FilterInReads(input, {{IAC, DO, 0, IAC, DO, 3, IAC, WILL, 1, IAC, DO, 1}});
    EXPECT_EQ((Bytes{IAC, WILL, 0, IAC, WILL, 3, IAC, DO, 1, IAC, WONT, 1}), first.answers);
    EXPECT_TRUE(input.IsBinaryAccepted());
    EXPECT_TRUE(input.IsSuppressGoAheadAccepted());
    // The same filter object goes on, so the state left by the first read is what silences these
    // requests. A refusal counts as an answer too: the second DO 1 gets no second WONT 1.
    const Filtered again =
        FilterInReads(input, {{IAC, DO, 0, IAC, DO, 3, IAC, WILL, 1, IAC, DO, 1}});
    EXPECT_EQ(Bytes{}, again.answers) << "a request repeated without a change is not answered again";
    // WONT 1 and DONT 1 get no answer themselves but reopen their direction, so the WILL 1 and DO
    // 1 after them are answered. DONT 0 does not reopen BINARY, so DO 0 stays silent. WILL 24 is
    // new here and is refused.
    const Filtered changed = FilterInReads(
        input, {{IAC, WONT, 1, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, 1, IAC, DONT, 0, IAC, DO, 0, IAC, WILL, 24}});
    EXPECT_EQ((Bytes{IAC, DO, 1, IAC, WONT, 1, IAC, DONT, 24}), changed.answers)
        << "after WONT (DONT) the option is answered again; BINARY never twice";
}

TEST(CommTelnetInput, AFloodOfRepeatedRequestsOwesAnswersBoundedByTheOptionsNotTheBytes) {
    // A peer repeating option requests without end: each option is answered once, so a
    // megabyte of requests owes at most one answer per option and verb.
    Comm_Telnet_Input input;
    Bytes flood;
    // The casts wrap at 256, so WILL runs through the options again and again. 7 is odd, so i * 7
    // also reaches all 256 values, in another order.
    for (int i = 0; flood.size() < (1u << 20); ++i) {
        flood.insert(flood.end(), {IAC, WILL, static_cast<BYTE>(i)});
        flood.insert(flood.end(), {IAC, DO, static_cast<BYTE>(i * 7)});
    }
    const Filtered out = FilterInReads(input, {flood});
    // Option 0xFF occurs in the flood as well; taken for an IAC instead of an option, it would
    // throw the parsing out of step.
    EXPECT_TRUE(out.data.empty());
    // Two verbs, 256 options and three bytes an answer: at most 1536 bytes for a megabyte of
    // input.
    EXPECT_LE(out.answers.size(), 2u * 256u * 3u);
}

TEST(CommTelnetInput, CommandsCutAcrossReadsGiveTheSameResult) {
    const Bytes stream = {'a', IAC, IAC, 'b', IAC, WILL, 1, 'c', IAC, DO, 0, IAC, 0xF1, 'd', IAC, DONT, 5, 'e'};
    const Filtered whole = FilterOnce(stream);
    // Checked against bytes written by hand first; otherwise the loop could compare two equally
    // wrong results.
    ASSERT_EQ((Bytes{'a', 0xFF, 'b', 'c', 'd', 'e'}), whole.data);
    // Both ends are included, so cut 0 and cut 18 each give one empty read. Cut 2 parts the two
    // IACs of a data 0xFF, and cut 6 parts WILL from its option.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Comm_Telnet_Input input;
        const Filtered split = FilterInReads(
            input, {Bytes(stream.begin(), stream.begin() + cut), Bytes(stream.begin() + cut, stream.end())});
        EXPECT_EQ(whole.data, split.data);
        EXPECT_EQ(whole.answers, split.answers);
    }
}

TEST(CommTelnetInput, ReadEndingBetweenIacAndItsOptionKeepsTheStateForTheNextRead) {
    Comm_Telnet_Input input;
    Bytes first = {'x', IAC, WILL};
    Gfc_Buffer answers;
    // Only 'x' is kept. IAC WILL leaves the data at once and lives on in the state alone, and no
    // answer can be formed before the option is known.
    EXPECT_EQ(1, input.Filter(first.data(), 3, answers));
    EXPECT_EQ(Comm_Telnet_Input::kAfterWill, input.GetState());
    EXPECT_EQ(0, answers.GetLength());
    Bytes second = {24, 'y'};
    // 24 is taken as the option of the pending WILL, not as data, so 'y' moves to the front of the
    // buffer.
    EXPECT_EQ(1, input.Filter(second.data(), 2, answers));
    EXPECT_EQ('y', second[0]);
    EXPECT_EQ(Comm_Telnet_Input::kData, input.GetState());
    EXPECT_EQ(0, answers.Compare(Bytes{IAC, DONT, 24}.data(), 3));
}

TEST(CommTelnetInput, MutatedStreamsKeepTheFiltersPromises) {
    // Seeded mutations of a stream with every command form: however the bytes and the cuts
    // fall, the filter never grows the data, answers in whole three-byte commands, and reads
    // cut anywhere give what one read gives.
    const Bytes seed = {'h', 'i', IAC, IAC, IAC, WILL, 1, IAC, DO, 0, IAC, DO, 9, IAC, WONT, 3,
                        IAC, DONT, 1, IAC, 0xF9, 'z', 0xFF, 0xFF, 0xFD, 0x03};
    // The fixed seed makes each run produce the same streams, so the round number in a failure
    // message is enough to find the input again.
    std::mt19937 random(20240601);
    for (int round = 0; round < 2000; ++round) {
        Bytes mutated = seed;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may be one past the end: an insertion then appends, while the other two
            // edits do nothing.
            const size_t at = random() % (mutated.size() + 1);
            switch (random() % 3) {
            case 0: if (at < mutated.size()) mutated[at] = static_cast<BYTE>(random()); break;
            // About half of the inserted bytes are 0xFF, since a stray IAC changes how the bytes
            // after it are read.
            case 1: mutated.insert(mutated.begin() + at, static_cast<BYTE>(random() % 2 ? 0xFF : random())); break;
            default: if (at < mutated.size()) mutated.erase(mutated.begin() + at); break;
            }
        }
        const Filtered whole = FilterOnce(mutated);
        ASSERT_LE(whole.data.size(), mutated.size());
        ASSERT_EQ(0u, whole.answers.size() % 3);
        // Steps of three, because only the first byte of an answer must be IAC.
        for (size_t i = 0; i < whole.answers.size(); i += 3) ASSERT_EQ(IAC, whole.answers[i]);
        std::vector<Bytes> reads;
        for (size_t start = 0; start < mutated.size();) {
            // Reads of one to five bytes cut often inside a command. The minimum ends the last
            // read at the end of the stream, and a length of at least 1 ends the loop.
            const size_t length = std::min(mutated.size() - start, static_cast<size_t>(1 + random() % 5));
            reads.emplace_back(mutated.begin() + start, mutated.begin() + start + length);
            start += length;
        }
        Comm_Telnet_Input input;
        const Filtered split = FilterInReads(input, reads);
        ASSERT_EQ(whole.data, split.data) << "round " << round;
        ASSERT_EQ(whole.answers, split.answers) << "round " << round;
    }
}
