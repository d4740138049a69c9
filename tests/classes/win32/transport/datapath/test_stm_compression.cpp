// Compressed files through streams: a compressing stream buffer writing a file, and the
// decompression stream reading it back.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "classes/base/exc_logic.h"
#include "classes/fil_test_folder.h"
#include "classes/lzw_test_support.h"
#include "classes/win32/transport/datapath/stm_compression_buffer.h"
#include "classes/win32/transport/datapath/stm_decompression_stream.h"

using namespace kv_test;

namespace {

// Writes compressed files through a stream buffer, compares their bytes with those of CompressPush
// or a reference vector, and reads them back through the decompression stream. Text goes from an
// ostream into a Stm_Compression_Buffer, which ends a block at each flush and, if one is still
// open, at Close. The writing tests therefore close or destroy the buffer before they look at the
// file. Damage shows in IsDamaged once the data has been read, so the tests drain the stream with
// this helper first.
std::string ReadAll(std::istream& is) {
    std::ostringstream all;
    // Copying from the buffer leaves the state flags of is alone. With nothing to copy, failbit is
    // set on all, whose text is then simply empty.
    all << is.rdbuf();
    return all.str();
}

}  // namespace

TEST(StmCompression, WrittenFileReadsBackThroughTheDecompressionStream) {
    TestFolder folder;
    const std::string original = TextBytes(100000, 51) + RandomBytes(7000, 52);
    {
        Stm_Compression_Buffer buffer(Stm_Compression_Buffer::eCompressOnWrite);
        ASSERT_EQ(0, buffer.Open(folder / "data.lzw"));
        std::ostream os(&buffer);
        // Pieces of 777 bytes must not show in the result: the file has to equal one push of the
        // whole text. substr shortens the last piece.
        for (std::size_t at = 0; at < original.size(); at += 777) os << original.substr(at, 777);
        os.flush();
        EXPECT_TRUE(os.good());
    }
    EXPECT_EQ(CompressPush({original}), folder.ReadFile("data.lzw"));
    Stm_Decompression_Stream is(folder / "data.lzw");
    ASSERT_TRUE(is.good());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(ReadAll(is) == original);
    EXPECT_FALSE(is.IsDamaged());
}

TEST(StmCompression, EachSyncWritesABlock) {
    TestFolder folder;
    Stm_Compression_Buffer buffer(Stm_Compression_Buffer::eCompressOnWrite);
    ASSERT_EQ(0, buffer.Open(folder / "two.lzw"));
    std::ostream os(&buffer);
    // The two flushes make two blocks. Close then finds nothing pending and adds no third one, as
    // the reference bytes show.
    os << "TOBEORNOT" << std::flush << "TOBEORNOT" << std::flush;
    buffer.Close();
    EXPECT_EQ(BytesOf(ReferenceVector("two_blocks").expected), folder.ReadFile("two.lzw"));
    Stm_Decompression_Stream is(folder / "two.lzw");
    EXPECT_EQ("TOBEORNOTTOBEORNOT", ReadAll(is));
}

TEST(StmCompression, ClosingEndsTheLastBlockAndAnUntouchedFileHoldsAnEmptyOne) {
    TestFolder folder;
    Stm_Compression_Buffer buffer(Stm_Compression_Buffer::eCompressOnWrite);
    ASSERT_EQ(0, buffer.Open(folder / "unsynced.lzw"));
    std::ostream os(&buffer);
    os << "TOBEORNOT" << std::flush << "TOBEORNOT";
    // The second text was never flushed, so Close has to end its block; the file equals the one
    // made with two flushes.
    buffer.Close();
    EXPECT_EQ(BytesOf(ReferenceVector("two_blocks").expected), folder.ReadFile("unsynced.lzw"));

    ASSERT_EQ(0, buffer.Open(folder / "empty.lzw"));
    buffer.Close();
    EXPECT_EQ(BytesOf(ReferenceVector("empty_block").expected), folder.ReadFile("empty.lzw"));
    Stm_Decompression_Stream is(folder / "empty.lzw");
    EXPECT_EQ("", ReadAll(is));
    EXPECT_FALSE(is.IsDamaged());
}

TEST(StmCompression, OpeningForWritingTruncatesALongerFile) {
    TestFolder folder;
    Stm_Compression_Buffer buffer(Stm_Compression_Buffer::eCompressOnWrite);
    std::ostream os(&buffer);
    ASSERT_EQ(0, buffer.Open(folder / "reused.lzw"));
    // The first file is much longer than the second, so without truncation its tail would remain
    // behind the short block and the comparison would fail.
    os << TextBytes(20000, 53) << std::flush;
    buffer.Close();
    // The same buffer, a second file over the first: a stream of its own, nothing left over.
    ASSERT_EQ(0, buffer.Open(folder / "reused.lzw"));
    os << "short" << std::flush;
    buffer.Close();
    EXPECT_EQ(CompressPush({"short"}), folder.ReadFile("reused.lzw"));
    Stm_Decompression_Stream is(folder / "reused.lzw");
    EXPECT_EQ("short", ReadAll(is));
}

TEST(StmCompression, MissingAndDamagedFiles) {
    TestFolder folder;
    Stm_Decompression_Stream missing(folder / "missing.lzw");
    EXPECT_TRUE(missing.bad());
    EXPECT_EQ(std::char_traits<char>::eof(), missing.rdbuf()->sgetc());

    const std::string valid = CompressPush({TextBytes(10000, 54)});
    // Bytes 3 to 5 are replaced and the length stays the same. Opening still succeeds, because the
    // damage is met only while reading.
    folder.WriteFile("damaged.lzw", valid.substr(0, 3) + "\xFF\xFF\xFF" + valid.substr(6));
    Stm_Decompression_Stream damaged(folder / "damaged.lzw");
    ASSERT_TRUE(damaged.good());
    ReadAll(damaged);
    EXPECT_TRUE(damaged.IsDamaged());

    // Five bytes are less than the whole block, so the data stops before the block's end, which
    // also counts as damage.
    folder.WriteFile("cut.lzw", CompressPush({"a whole block"}).substr(0, 5));
    Stm_Decompression_Stream cut(folder / "cut.lzw");
    ReadAll(cut);
    EXPECT_TRUE(cut.IsDamaged());
}

TEST(StmCompression, EachBufferWorksOnlyInItsOwnDirection) {
    TestFolder folder;
    folder.WriteFile("data.lzw", CompressPush({"abc"}));
    Stm_Compression_Buffer writing(Stm_Compression_Buffer::eCompressOnWrite);
    EXPECT_EQ(std::char_traits<char>::eof(), writing.sgetc());

    Stm_Compression_Buffer reading(Stm_Compression_Buffer::eDecompressOnRead);
    ASSERT_EQ(0, reading.Open(folder / "data.lzw"));
    EXPECT_EQ(std::char_traits<char>::eof(), reading.sputc('x'));
    EXPECT_EQ(-1, reading.pubsync());
    // The refused write and sync have not moved the read position: the first byte is still the
    // next one.
    EXPECT_EQ('a', reading.sbumpc());
    reading.Close();
    EXPECT_EQ(CompressPush({"abc"}), folder.ReadFile("data.lzw"));

    try {
        // An unknown mode is refused by the constructor itself, so the line after it runs only if
        // the check is gone.
        Stm_Compression_Buffer other(2);
        ADD_FAILURE() << "no exception";
    } catch (Exc_Bad_Parameter* e) {
        e->Delete();
    }
}
