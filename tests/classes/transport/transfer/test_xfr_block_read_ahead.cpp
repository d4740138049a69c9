// The blocks of a file made ahead of the sending thread: every byte in order with the
// position after each block, a failure of the chain after the blocks before it, the bound on
// how far it reads ahead, a stop that comes while it waits or while it reads, and how many
// times the sender's chain copies each byte of the file on its way into the blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "classes/base/utl_copy_count.h"
#include "classes/transport/datapath/ftr_block_filter.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/transfer/xfr_block_read_ahead.h"
#include "support/wait.h"

using kv_test::WaitUntil;

namespace {

// A source over a string that hands out at most `piece` bytes a read, counts its reads, and
// fails with a file error once `failAt` bytes were read, when that is not -1. While `hold`
// is set a read waits for it to clear.
class Counting_Source : public Ftr_Filter {
public:
    Counting_Source(std::string data, int piece) : data(std::move(data)), piece(piece) {}

    int Read(void* buffer, int maximum) override {
        reads++;
        while (hold.load()) ::Sleep(1);
        if (failAt >= 0 && position >= static_cast<size_t>(failAt))
            EXC_THROW(new Exc_File_Error(CFileException::accessDenied, "source", 33));
        const size_t count = std::min<size_t>({data.size() - position, static_cast<size_t>(maximum),
                                               static_cast<size_t>(piece)});
        data.copy(static_cast<char*>(buffer), count, position);
        position += count;
        return static_cast<int>(count);
    }
    int Write(const void*, int) override { return 0; }

    const std::string data;
    const int piece;
    size_t position = 0;
    long failAt = -1;
    std::atomic<int> reads{0};
    std::atomic<bool> hold{false};
};

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

constexpr int kBlock = Request_FileExchange_Data::MaxBlockBytes;

TEST(XfrBlockReadAhead, HandsOutEveryBlockInOrderWithThePositionAfterIt) {
    struct Case {
        size_t size;
        int piece;
        int depth;
    } cases[] = {{0, kBlock, 4},           {1, kBlock, 4},          {kBlock, kBlock, 1},
                 {kBlock + 1, 1000, 1},    {100000, 1000, 32},      {100000, 3 * kBlock, 2},
                 {kBlock + 1, kBlock, 32}, {9 * kBlock, kBlock, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes in reads of " << c.piece << ", " << c.depth << " ahead");
        Counting_Source source(Pattern(c.size), c.piece);
        Xfr_Block_Read_Ahead ahead(source, [&source] { return Gfc_uInt64(source.position); }, c.depth);
        std::string sent;
        Request_FileExchange_Data block;
        Gfc_uInt64 position;
        while (ahead.Next(block, position)) {
            EXPECT_TRUE(block.IsDataBlock());
            // Full blocks but the last: the chain is read until a block is full.
            if (sent.size() + block.GetData().GetLength() < c.size) {
                EXPECT_EQ(kBlock, block.GetData().GetLength());
            }
            sent.append(reinterpret_cast<const char*>(block.GetData().GetData()), block.GetData().GetLength());
            EXPECT_EQ(sent.size(), position.GetValue());
        }
        EXPECT_EQ(source.data, sent);
        EXPECT_FALSE(ahead.Next(block, position)) << "the end stays the end";
    }
}

TEST(XfrBlockReadAhead, AFailureOfTheChainComesOutAfterTheBlocksMadeBeforeIt) {
    Counting_Source source(Pattern(10 * kBlock), kBlock);
    source.failAt = 3 * kBlock;
    Xfr_Block_Read_Ahead ahead(source, nullptr, 8);
    Request_FileExchange_Data block;
    Gfc_uInt64 position;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ahead.Next(block, position)) << "block " << i;
    try {
        ahead.Next(block, position);
        ADD_FAILURE() << "the chain's failure did not come out";
    } catch (Exc_File_Error* e) {
        EXPECT_EQ(33, e->GetOsError()) << "the chain's own exception";
        e->Delete();
    }
    EXPECT_FALSE(ahead.Next(block, position)) << "after the failure, the end";
}

// The thread reads no further ahead than its depth, and once there it reads on only when a
// batch was taken (a quarter of the depth, at least one block): at a depth of 3 after every
// block taken, at a depth of 8 after two. (A taker that found none waits for a batch or the
// end: the cases of the first test end with fewer blocks than a batch.)
TEST(XfrBlockReadAhead, ReadsNoFurtherAheadThanItsDepthAndOnOnlyOnceABatchWasTaken) {
    struct Case {
        int depth;
        int batch;
    } cases[] = {{3, 1}, {8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " ahead");
        Counting_Source source(Pattern(100 * kBlock), kBlock);
        Xfr_Block_Read_Ahead ahead(source, nullptr, c.depth);
        ASSERT_TRUE(WaitUntil([&] { return source.reads.load() >= c.depth; }));
        Request_FileExchange_Data block;
        Gfc_uInt64 position;
        for (int taken = 1; taken < c.batch; ++taken) {
            ASSERT_TRUE(ahead.Next(block, position));
            ::Sleep(200);
            EXPECT_EQ(c.depth, source.reads.load()) << "fewer places free than a batch";
        }
        ASSERT_TRUE(ahead.Next(block, position));
        ASSERT_TRUE(WaitUntil([&] { return source.reads.load() >= c.depth + c.batch; }));
        ::Sleep(100);
        // As far ahead as the depth again; a read never runs before a place was free for it.
        EXPECT_EQ(c.depth + c.batch, source.reads.load());
    }
}

TEST(XfrBlockReadAhead, DestroyedWhileItWaitsOrReadsItStopsWithoutReadingTheRest) {
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "while a read waits" : "while it waits for room");
        Counting_Source source(Pattern(100 * kBlock), kBlock);
        source.hold = reading;
        {
            Xfr_Block_Read_Ahead ahead(source, nullptr, 2);
            ASSERT_TRUE(WaitUntil([&] { return source.reads.load() >= (reading ? 1 : 2); }));
            source.hold = false;
        }
        EXPECT_LE(source.reads.load(), 3);
    }
}

// The sender's chain (the file's read-ahead block, the compressor when the file goes
// compressed) copies each byte of the file once out of the read-ahead block; compressed, the
// compressor's output is written once more, into the blocks.
TEST(XfrBlockReadAhead, TheSendersChainCopiesTheFileOnceAndTheCompressedOutputOnceIntoTheBlocks) {
    const size_t size = 300000;
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        Counting_Source file(Pattern(size), 100000);
        Ftr_Block_Filter readAhead(static_cast<Ftr_PullFilter*>(&file));
        unsigned long long blocked = 0;
        Utl_Copy_Count::Start();
        {
            // Made once counting, as the sender makes it: it starts by reading from the file.
            std::unique_ptr<Ftr_Compression_Filter> compressor;
            if (compress)
                compressor.reset(new Ftr_Compression_Filter(Ftr_Compression_Filter::eCompress,
                                                            static_cast<Ftr_PullFilter*>(&readAhead)));
            Ftr_PullFilter& source = compress ? static_cast<Ftr_PullFilter&>(*compressor) : readAhead;
            Xfr_Block_Read_Ahead ahead(source, nullptr);
            Request_FileExchange_Data block;
            Gfc_uInt64 position;
            while (ahead.Next(block, position)) blocked += static_cast<unsigned long long>(block.GetData().GetLength());
        }
        Utl_Copy_Count::Stop();
        EXPECT_EQ(Utl_Copy_Count::Bytes(Utl_Copy_Count::FileBlock), size);
        EXPECT_EQ(Utl_Copy_Count::Bytes(Utl_Copy_Count::Compressed), compress ? blocked : 0);
        EXPECT_EQ(Utl_Copy_Count::Total(), size + (compress ? blocked : 0));
        if (compress) EXPECT_LT(blocked, size);
    }
}

}  // namespace
