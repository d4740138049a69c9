// The send-buffer stage that the link channel's and the connection's stages share: small
// writes gather into blocks, a write of a block or more goes on from where the writer holds
// it (no copy into the buffer), and whatever the sink does not take is kept, in order, while
// the send fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_send_buffer.h"
#include "support/throws_own.h"

using kv_test::ThrowsOwn;

namespace {

constexpr int kBlock = 16;

// A sink that notes every send: where its bytes lay and how many it took. It takes at most
// `allowance` bytes of a send, or throws the device's own error when told to fail.
class NotingSendStage : public Ftr_Send_Buffer {
public:
    explicit NotingSendStage(long untakenError = ERROR_TIMEOUT) : Ftr_Send_Buffer(kBlock, untakenError) {}
    int Read(void*, int) override { return 0; }

    struct Send {
        const unsigned char* from;
        int taken;
    };
    std::vector<Send> sends;
    std::string received;
    int allowance = INT_MAX;
    bool fails = false;

protected:
    void RequireSink() const override {}
    int SendToSink(const unsigned char* data, int length) override {
        if (fails) EXC_THROW(new Exc_Communication_Error(ERROR_NETNAME_DELETED));
        const int taken = std::min(length, allowance);
        sends.push_back({data, taken});
        received.append(reinterpret_cast<const char*>(data), static_cast<size_t>(taken));
        return taken;
    }
};

std::string Letters(int length, char first) {
    std::string text(static_cast<size_t>(length), first);
    for (int i = 0; i < length; ++i) text[static_cast<size_t>(i)] = static_cast<char>(first + i % 26);
    return text;
}

bool LiesIn(const unsigned char* from, const std::string& text) {
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text.data());
    return from >= start && from < start + text.size();
}

}  // namespace

TEST(FtrSendBuffer, ShortWritesGatherAndABlockGoesFromWhereTheWriterHoldsIt) {
    struct Sent {
        int length;
        int fromWrite;  // the index of the write whose own memory the send came from; -1: the buffer
    };
    const struct {
        const char* what;
        std::vector<int> writes;
        std::vector<Sent> sends;
        int pending;
    } cases[] = {
        {"short writes gather", {5, 5}, {}, 10},
        {"a gathered block goes in one send", {10, 6}, {{16, -1}}, 0},
        {"writes past a block go together", {10, 10}, {{20, -1}}, 0},
        {"a block written goes as it lies", {16}, {{16, 0}}, 0},
        {"what gathered goes first, then the block as it lies", {3, 20}, {{3, -1}, {20, 1}}, 0},
        {"after a block, writes gather again", {20, 4}, {{20, 0}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotingSendStage stage;
        std::vector<std::string> written;
        for (size_t i = 0; i < c.writes.size(); ++i) written.push_back(Letters(c.writes[i], static_cast<char>('a' + i)));
        std::string all;
        for (const std::string& text : written) {
            EXPECT_EQ(static_cast<int>(text.size()), stage.Write(text.data(), static_cast<int>(text.size())));
            all += text;
        }
        ASSERT_EQ(c.sends.size(), stage.sends.size());
        for (size_t i = 0; i < c.sends.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.sends[i].length, stage.sends[i].taken);
            for (size_t w = 0; w < written.size(); ++w)
                EXPECT_EQ(c.sends[i].fromWrite == static_cast<int>(w), LiesIn(stage.sends[i].from, written[w]));
        }
        EXPECT_EQ(c.pending, stage.GetPendingLength());
        stage.Flush(0, 1);
        EXPECT_EQ(all, stage.received);
        EXPECT_EQ(0, stage.GetPendingLength());
    }
}

// The sink takes part of a block written, or part of what gathered before it, or throws:
// the send fails and every byte not taken stays with the stage, in order, for the next flush.
TEST(FtrSendBuffer, WhatTheSinkDoesNotTakeIsKeptInOrderAndTheSendFails) {
    const struct {
        const char* what;
        int allowance;
        bool fails;
        long error;  // of the failure
        int pending;
    } cases[] = {
        {"part of the block", 10, false, ERROR_TIMEOUT, 10},
        {"part of what gathered", 2, false, ERROR_TIMEOUT, 1 + 20},
        {"nothing", 0, false, ERROR_TIMEOUT, 3 + 20},
        {"the sink fails", INT_MAX, true, ERROR_NETNAME_DELETED, 3 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotingSendStage stage;
        const std::string head = "hdr", block = Letters(20, 'A');
        stage.Write(head.data(), 3);
        stage.allowance = c.allowance;
        stage.fails = c.fails;
        EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>([&] { stage.Write(block.data(), 20); },
                                                       [&](Exc_Communication_Error& e) {
                                                           EXPECT_EQ(c.error, e.GetPrimaryError());
                                                       }));
        EXPECT_EQ(c.pending, stage.GetPendingLength());
        stage.allowance = INT_MAX;
        stage.fails = false;
        stage.Write("tail", 4);
        stage.Flush(0, 1);
        EXPECT_EQ(head + block + "tail", stage.received);
        EXPECT_EQ(0, stage.GetPendingLength());
    }
}

TEST(FtrSendBuffer, ASendTakenInPartFailsWithTheStagesOwnErrorOrNone) {
    for (long error : {0L, static_cast<long>(ERROR_TIMEOUT)}) {
        SCOPED_TRACE(error);
        NotingSendStage stage(error);
        stage.Write("abc", 3);
        stage.allowance = 1;
        EXPECT_TRUE(ThrowsOwn<Exc_Communication_Error>(
            [&] { stage.Flush(1, 1); }, [&](Exc_Communication_Error& e) { EXPECT_EQ(error, e.GetPrimaryError()); }));
        EXPECT_EQ(2, stage.GetPendingLength());
    }
}

// The link's send thread hands over whole blocks: each goes in one send, from where it lies
// when nothing is left over, else after the leftover bytes in the same send.
TEST(FtrSendBuffer, AWholeBlockGoesInOneSend) {
    NotingSendStage stage;
    const std::string block = Letters(40, 'a');
    stage.SendWhole(block.data(), 40);
    ASSERT_EQ(1u, stage.sends.size());
    EXPECT_TRUE(LiesIn(stage.sends[0].from, block));

    stage.Write("left", 4);
    stage.SendWhole(block.data(), 5);
    ASSERT_EQ(2u, stage.sends.size());
    EXPECT_EQ(9, stage.sends[1].taken);
    EXPECT_EQ(block + "left" + block.substr(0, 5), stage.received);
    EXPECT_EQ(0, stage.GetPendingLength());
}
