// The push stage that writes on a thread of its own: every byte in order, at most its bound
// waiting while the next stage is slow, a failure of the next stage that comes out of the
// next write and drops the rest, and a stop that ends the thread whatever it was doing.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "classes/transport/transfer/xfr_write_behind.h"
#include "support/wait.h"

using kv_test::WaitUntil;

namespace {

// The next stage: keeps what it is given, in order. While `hold` is set a write waits for it
// to clear; the write that would bring it past `failAt` bytes fails with a file error.
class Keeping_Sink : public Ftr_PushFilter {
public:
    int Write(const void* data, int length) override {
        writes++;
        while (hold.load()) ::Sleep(1);
        if (failAt >= 0 && kept.size() + length > static_cast<size_t>(failAt))
            EXC_THROW(new Exc_File_Error(CFileException::diskFull, "sink", 112));
        kept.append(static_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    }
    void Reset(const int&) override {}
    void Flush(const int&, const int&) override { flushes++; }

    std::string kept;
    std::atomic<int> writes{0};
    std::atomic<bool> hold{false};
    int flushes = 0;
    long failAt = -1;
};

std::string StagePattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(XfrWriteBehind, HandsOnEveryByteInOrderAndAFlushWaitsForThem) {
    struct Case {
        size_t size;
        size_t piece;
        size_t bound;
    } cases[] = {{1, 1, 1},         {100000, 1, 64},        {1 << 20, 4096, 256 * 1024},
                 {1 << 20, 1000, 4096}, {300000, 65536, 65536}, {300000, 70000, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes in writes of " << c.piece << ", bound " << c.bound);
        const std::string data = StagePattern(c.size);
        Keeping_Sink sink;
        Xfr_Write_Behind stage(&sink, c.bound);
        for (size_t at = 0; at < data.size(); at += c.piece)
            EXPECT_EQ(static_cast<int>(std::min(c.piece, data.size() - at)),
                      stage.Write(data.data() + at, static_cast<int>(std::min(c.piece, data.size() - at))));
        stage.Flush(1, 1);
        EXPECT_EQ(1, sink.flushes);
        EXPECT_TRUE(data == sink.kept) << sink.kept.size() << " of " << data.size() << " bytes, or out of order";
        EXPECT_EQ(0u, stage.GetWaitingBytes());
        stage.Stop(true);
        EXPECT_FALSE(stage.IsRunning());
    }
}

// Small writes far below the bound are not held until more come: the thread hands them on by
// itself soon after, without a flush, each write's bytes once and in order (the storage of
// the pieces handed on earlier takes the later ones).
TEST(XfrWriteBehind, AFewBytesGoOnSoonWithoutAFlush) {
    const std::string data = StagePattern(3000);
    Keeping_Sink sink;
    Xfr_Write_Behind stage(&sink, 1 << 20);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        stage.Write(data.data() + (round - 1) * 1000, 1000);
        ASSERT_TRUE(WaitUntil([&] { return sink.writes.load() == round; }, 2000)) << "the bytes stayed waiting";
        ASSERT_TRUE(WaitUntil([&] { return stage.GetWaitingBytes() == 0; }));
        EXPECT_TRUE(data.substr(0, static_cast<size_t>(round) * 1000) == sink.kept);
    }
    EXPECT_EQ(0, sink.flushes);
}

// A next stage that takes nothing makes the writer wait once the bound is reached: no more
// than the bound ever waits, and the writer goes on once room was made.
TEST(XfrWriteBehind, ASlowNextStageMakesTheWriterWaitWithNoMoreThanTheBoundWaiting) {
    const size_t bound = 64 * 1024, piece = 4096, pieces = 200;
    const std::string data = StagePattern(piece * pieces);
    Keeping_Sink sink;
    sink.hold = true;
    Xfr_Write_Behind stage(&sink, bound);
    std::atomic<size_t> written{0};
    std::atomic<size_t> mostWaiting{0};
    std::thread writer([&] {
        for (size_t i = 0; i < pieces; ++i) {
            stage.Write(data.data() + i * piece, static_cast<int>(piece));
            written++;
            mostWaiting = std::max(mostWaiting.load(), stage.GetWaitingBytes());
        }
    });
    // The piece held in the sink's write counts with those waiting.
    ASSERT_TRUE(WaitUntil([&] { return written.load() >= bound / piece; }));
    ::Sleep(200);
    EXPECT_EQ(bound / piece, written.load()) << "the writer went on past the bound";
    EXPECT_EQ(bound, stage.GetWaitingBytes());
    sink.hold = false;
    writer.join();
    stage.Flush(0, 0);
    EXPECT_LE(mostWaiting.load(), bound);
    EXPECT_TRUE(data == sink.kept);
}

// The failure comes out of the next write, as the next stage threw it, and only once; nothing
// written after the failed piece reaches the next stage, and the thread ends with it.
TEST(XfrWriteBehind, AFailureOfTheNextStageComesOutOfTheNextWriteAndDropsTheRest) {
    for (const bool fromFlush : {false, true}) {
        SCOPED_TRACE(fromFlush ? "out of a flush" : "out of a write");
        const std::string data = StagePattern(40 * 1000);
        Keeping_Sink sink;
        sink.failAt = 5000;
        sink.hold = true;
        Xfr_Write_Behind stage(&sink, 1 << 20);
        for (int i = 0; i < 40; ++i) stage.Write(data.data() + i * 1000, 1000);
        sink.hold = false;
        ASSERT_TRUE(WaitUntil([&] { return !stage.IsRunning(); })) << "the thread ends at the failure";
        EXPECT_EQ(6, sink.writes.load()) << "no write after the failed one";
        EXPECT_EQ(0u, stage.GetWaitingBytes()) << "what waited is dropped";
        try {
            if (fromFlush)
                stage.Flush(1, 1);
            else
                stage.Write(data.data(), 1000);
            ADD_FAILURE() << "the failure did not come out";
        } catch (Exc_File_Error* e) {
            EXPECT_EQ(112, e->GetOsError()) << "the next stage's own exception";
            e->Delete();
        }
        try {
            stage.Write(data.data(), 1000);
            ADD_FAILURE() << "a failed stage took a write";
        } catch (Exc_Invalid_State* e) {
            e->Delete();
        }
        EXPECT_EQ(0, sink.flushes);
        EXPECT_EQ(data.substr(0, 5000), sink.kept);
    }
}

// A writer waiting for room when the next stage fails wakes with the failure.
TEST(XfrWriteBehind, AWriterWaitingForRoomWakesWithTheFailure) {
    const std::string data = StagePattern(8192);
    Keeping_Sink sink;
    sink.failAt = 0;
    sink.hold = true;
    Xfr_Write_Behind stage(&sink, 4096);
    stage.Write(data.data(), 4096);
    ASSERT_TRUE(WaitUntil([&] { return sink.writes.load() == 1; }));
    std::atomic<bool> threw{false};
    std::thread writer([&] {
        try {
            stage.Write(data.data() + 4096, 4096);
        } catch (Exc_File_Error* e) {
            threw = true;
            e->Delete();
        }
    });
    ::Sleep(100);
    EXPECT_FALSE(threw.load()) << "the writer waits for room";
    sink.hold = false;
    writer.join();
    EXPECT_TRUE(threw.load());
}

// Stopped while the next stage is busy, with more waiting: the thread ends once the piece in
// hand is done, handing on what waits or dropping it; later writes pass straight on.
TEST(XfrWriteBehind, AStopEndsTheThreadHandingOnOrDroppingWhatWaits) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "what waits handed on" : "what waits dropped");
        const std::string data = StagePattern(10 * 1000);
        Keeping_Sink sink;
        sink.hold = true;
        Xfr_Write_Behind stage(&sink, 1 << 20);
        for (int i = 0; i < 9; ++i) stage.Write(data.data() + i * 1000, 1000);
        ASSERT_TRUE(WaitUntil([&] { return sink.writes.load() == 1; }));
        std::thread release([&] {
            ::Sleep(100);
            sink.hold = false;
        });
        stage.Stop(keep);
        release.join();
        EXPECT_FALSE(stage.IsRunning());
        EXPECT_EQ(data.substr(0, keep ? 9000 : 1000), sink.kept);
        stage.Write(data.data() + 9000, 1000);
        EXPECT_EQ(keep ? data : data.substr(0, 1000) + data.substr(9000), sink.kept) << "straight on after the stop";
    }
}

}  // namespace
