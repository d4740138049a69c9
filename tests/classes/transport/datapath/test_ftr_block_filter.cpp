// The block stage: small reads served from large reads of the next stage, small writes
// handed on in whole blocks, what a flush, a reset and WritePending do with the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/transport/datapath/ftr_block_filter.h"

namespace {

// An end stage over strings that records the size of every read asked of it and of every
// write it got; a write fails while failWrites is set.
class Recording_Stage : public Ftr_Filter {
public:
    explicit Recording_Stage(std::string source = "") : source(std::move(source)) {}

    // The size is recorded before the copy, so the read that finds the end is in asked too.
    // position never passes the source's size, so the subtraction cannot wrap, and a return of 0
    // means the end.
    int Read(void* buffer, int maximum) override {
        asked.push_back(maximum);
        const std::size_t count = std::min<std::size_t>(source.size() - position, maximum);
        source.copy(static_cast<char*>(buffer), count, position);
        position += count;
        return static_cast<int>(count);
    }
    int Write(const void* data, int length) override {
        // Thrown before anything is recorded, so a failed write leaves writes and written as they
        // were.
        if (failWrites) EXC_THROW(new Exc_File_Error(CFileException::diskFull, "stage", 0));
        writes.push_back(length);
        written.append(static_cast<const char*>(data), length);
        return length;
    }
    void Flush(const int&, const int&) override { ++flushes; }

    std::string source;
    std::size_t position = 0;
    std::vector<int> asked;
    std::vector<int> writes;
    std::string written;
    int flushes = 0;
    bool failWrites = false;
};

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // i * 131 alone repeats after 256 bytes, and 4096 is a multiple of 256, so all blocks would
    // look alike. The i / 251 term tells them apart: byte 0 is 0 and byte 4096 is 16, so a swapped
    // or repeated block shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

constexpr int kBlock = 4096;

struct Read_Case {
    std::size_t sourceBytes;
    int piece;
};

TEST(FtrBlockFilter, ReadsInBlocksAndHandsOutEveryByteInOrder) {
    // The pieces stay below kBlock so that the reads are served from the block. 3 * kBlock + 7 is
    // 12295 bytes: four reads bring data and a fifth finds the end, while an empty source is asked
    // just once.
    const Read_Case cases[] = {{0, 1000},          {1, 1000},          {kBlock - 1, 1000}, {kBlock, 1000},
                               {3 * kBlock + 7, 1}, {3 * kBlock + 7, 1000}, {3 * kBlock + 7, kBlock - 1}};
    for (const Read_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceBytes << " bytes read " << c.piece << " at a time");
        Recording_Stage source(Pattern(c.sourceBytes));
        // The stage converts to both filter directions, so the cast picks the pulling constructor.
        // The stage is declared first and so outlives the filter that reads from it.
        Ftr_Block_Filter block(static_cast<Ftr_PullFilter*>(&source), kBlock);
        std::string read, piece(c.piece, '\0');
        while (const int count = block.Read(&piece[0], c.piece)) read.append(piece, 0, count);
        EXPECT_EQ(source.source, read);
        // One read of the next per block, and one more that finds the end.
        EXPECT_EQ((c.sourceBytes + kBlock - 1) / kBlock + 1, source.asked.size());
        // The request stays a full block near the end as well: for 12295 bytes the last two
        // requests bring 7 and 0 bytes.
        for (const int asked : source.asked) EXPECT_EQ(kBlock, asked);
    }
}

TEST(FtrBlockFilter, AReadOfAWholeBlockGoesToTheNextDirectly) {
    Recording_Stage source(Pattern(3 * kBlock));
    Ftr_Block_Filter block(static_cast<Ftr_PullFilter*>(&source), kBlock);
    std::string buffer(2 * kBlock, '\0');
    char first[10];
    // Ten bytes cost a read of 4096 and leave 4086 in the block.
    ASSERT_EQ(10, block.Read(first, 10));
    // The rest of the first block comes before anything new is read.
    ASSERT_EQ(kBlock - 10, block.Read(&buffer[0], 2 * kBlock));
    // The block is empty now and the request is no smaller than a block, so it goes on as one read
    // of 8192 and overwrites the buffer from its start.
    ASSERT_EQ(2 * kBlock, block.Read(&buffer[0], 2 * kBlock));
    EXPECT_EQ(source.source.substr(kBlock), buffer);
    // Two requests for three reads: the middle one returned 4086 of the 8192 bytes asked for
    // rather than going to the next stage for more.
    EXPECT_EQ((std::vector<int>{kBlock, 2 * kBlock}), source.asked);
}

TEST(FtrBlockFilter, CountsTheBytesTakenFromTheNextReadAheadOrDirectly) {
    Recording_Stage source(Pattern(3 * kBlock + 5));
    Ftr_Block_Filter block(static_cast<Ftr_PullFilter*>(&source), kBlock);
    std::string buffer(2 * kBlock, '\0');
    // Building the filter reads nothing; the first Read does.
    EXPECT_EQ(0ull, block.GetPulledBytes());
    ASSERT_EQ(10, block.Read(&buffer[0], 10));
    EXPECT_EQ(static_cast<unsigned long long>(kBlock), block.GetPulledBytes()) << "a whole block read ahead";
    ASSERT_EQ(kBlock - 10, block.Read(&buffer[0], 2 * kBlock));
    EXPECT_EQ(static_cast<unsigned long long>(kBlock), block.GetPulledBytes()) << "served from the block";
    ASSERT_EQ(2 * kBlock, block.Read(&buffer[0], 2 * kBlock));
    EXPECT_EQ(3ull * kBlock, block.GetPulledBytes()) << "read directly";
    ASSERT_EQ(5, block.Read(&buffer[0], 100));
    ASSERT_EQ(0, block.Read(&buffer[0], 100));
    // 4096 read ahead, 8192 directly and the last 5 make 12293. The block is empty here, so the
    // count and the source's position agree; the read that returned 0 added nothing.
    EXPECT_EQ(source.position, block.GetPulledBytes()) << "where the next stands, at its end";
}

TEST(FtrBlockFilter, ResetDropsWhatWasReadAhead) {
    Recording_Stage source(Pattern(2 * kBlock));
    Ftr_Block_Filter block(static_cast<Ftr_PullFilter*>(&source), kBlock);
    char piece[100];
    ASSERT_EQ(100, block.Read(piece, 100));
    // Only Read moves the source's position, so it stays at 4096 and the 3996 bytes still in the
    // block are lost.
    block.Reset(0);
    // The next's data go on from where it stands: the rest of its first block is gone.
    ASSERT_EQ(100, block.Read(piece, 100));
    EXPECT_EQ(source.source.substr(kBlock, 100), std::string(piece, 100));
}

TEST(FtrBlockFilter, WritesGoOnInWholeBlocksAndTheRestAtTheFlush) {
    const std::size_t sizes[] = {1, kBlock - 1, kBlock, 3 * kBlock + 7};
    // 1000 does not divide 4096, so the fifth piece straddles a block's end: 96 bytes fill the
    // block and 904 start the next one. Pieces of kBlock - 1 leave one byte to fill.
    const int pieces[] = {1, 1000, kBlock - 1};
    for (const std::size_t size : sizes) {
        for (const int piece : pieces) {
            SCOPED_TRACE(testing::Message() << size << " bytes written " << piece << " at a time");
            Recording_Stage sink;
            Ftr_Block_Filter block(static_cast<Ftr_PushFilter*>(&sink), kBlock);
            const std::string data = Pattern(size);
            for (std::size_t at = 0; at < size; at += piece)
                ASSERT_EQ(static_cast<int>(std::min<std::size_t>(piece, size - at)),
                          block.Write(data.data() + at, static_cast<int>(std::min<std::size_t>(piece, size - at))));
            // Checked before the flush. Of 12295 bytes, 12288 have gone on and 7 are pending; of
            // exactly 4096, all have gone on, so a full block must not wait for the next write.
            EXPECT_EQ(size / kBlock * kBlock, sink.written.size());
            for (const int write : sink.writes) EXPECT_EQ(kBlock, write);
            EXPECT_EQ(static_cast<int>(size % kBlock), block.GetPendingBytes());
            // The flush has to reach the sink once even when nothing is pending, as with size
            // kBlock.
            block.Flush(0, 1);
            EXPECT_EQ(data, sink.written);
            EXPECT_EQ(1, sink.flushes);
        }
    }
}

TEST(FtrBlockFilter, WritePendingHandsTheRestOnWithoutAFlush) {
    Recording_Stage sink;
    Ftr_Block_Filter block(static_cast<Ftr_PushFilter*>(&sink), kBlock);
    block.Write("abc", 3);
    EXPECT_EQ("", sink.written);
    block.WritePending();
    EXPECT_EQ("abc", sink.written);
    EXPECT_EQ(0, sink.flushes);
    // With nothing pending there must be no write at all, not even one of length 0, which writes
    // would show.
    block.WritePending();
    EXPECT_EQ((std::vector<int>{3}), sink.writes);
}

TEST(FtrBlockFilter, AFailedWriteKeepsItsBytesPending) {
    Recording_Stage sink;
    Ftr_Block_Filter block(static_cast<Ftr_PushFilter*>(&sink), kBlock);
    block.Write("abc", 3);
    // Set after the Write, which only holds the three bytes, so the failure comes from the flush.
    sink.failWrites = true;
    try {
        block.Flush(0, 1);
        ADD_FAILURE() << "the next stage's failure did not pass through";
    } catch (Exc_File_Error* e) {
        // Exceptions are thrown as pointers, and the handler that ends one has to delete it.
        e->Delete();
    }
    sink.failWrites = false;
    // The second flush must deliver the bytes exactly once: dropping them at the failure would
    // give an empty string, and sending them twice "abcabc".
    block.Flush(0, 1);
    EXPECT_EQ("abc", sink.written);
}

TEST(FtrBlockFilter, ResetDropsWhatIsPending) {
    Recording_Stage sink;
    Ftr_Block_Filter block(static_cast<Ftr_PushFilter*>(&sink), kBlock);
    block.Write("abc", 3);
    block.Reset(0);
    block.Write("de", 2);
    // Had the reset kept the first three bytes, this flush would hand on "abcde".
    block.Flush(0, 1);
    EXPECT_EQ("de", sink.written);
}

}  // namespace
