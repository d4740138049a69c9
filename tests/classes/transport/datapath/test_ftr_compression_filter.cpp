// The compression filter stage: compressing by pulling, decompressing by pushing, blocks per
// flush, bypass, reset order and the failures it throws.
#include <gtest/gtest.h>

#include <sstream>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/lzw_test_support.h"

using namespace kv_test;

namespace {

// An end stage over strings: reads hand out the source in pieces of at most what is asked
// for (a reset starts it again), writes are collected, resets and flushes counted.
class MemoryStage : public Ftr_Filter {
public:
    explicit MemoryStage(std::string source = "") : source(std::move(source)) {}

    int Read(void* buffer, int maximum) override {
        // position never exceeds the source's size, so the difference cannot wrap; at the end the
        // count is 0, which ReadAll takes as the end of the data.
        const std::size_t count = std::min<std::size_t>(source.size() - position, maximum);
        source.copy(static_cast<char*>(buffer), count, position);
        position += count;
        return static_cast<int>(count);
    }
    int Write(const void* data, int length) override {
        written.append(static_cast<const char*>(data), length);
        return length;
    }
    // Only reading starts over; what was written stays, so a test can still see output from before
    // a reset.
    void Reset(const int&) override {
        position = 0;
        ++resets;
    }
    void Flush(const int&, const int&) override { ++flushes; }

    std::string source;
    std::size_t position = 0;
    std::string written;
    int resets = 0;
    int flushes = 0;
};

// Appends only the count returned, since a read may fill less than the piece, and stops at the
// first 0.
std::string ReadAll(Ftr_PullFilter& filter, int piece) {
    std::string out, buffer(piece, '\0');
    while (int count = filter.Read(&buffer[0], piece)) out.append(buffer, 0, count);
    return out;
}

// Does not flush at the end: a caller that wants the output still held in the stage must flush it.
void WriteAll(Ftr_PushFilter& filter, const std::string& data, std::size_t piece) {
    for (std::size_t at = 0; at < data.size(); at += piece)
        filter.Write(data.data() + at, static_cast<int>(std::min(piece, data.size() - at)));
}

// The exception's record, in which its fields show.
std::string RecordOf(const Exc_Exception& e) {
    std::ostringstream os;
    e.WriteTo(os);
    return os.str();
}

}  // namespace

TEST(FtrCompressionFilter, CompressedByPullingAndDecompressedByPushingInAnyPieces) {
    const std::string original = TextBytes(30000, 41) + RandomBytes(5000, 42);
    // LZW codes are wider than a byte, so with pieces of 1 the decompressor gets its codes split
    // across writes and must keep the bits between calls.
    for (int piece : {1, 1000, 4096}) {
        SCOPED_TRACE(piece);
        MemoryStage file(original);
        Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&file));
        const std::string compressed = ReadAll(compress, piece);

        MemoryStage received;
        Ftr_Compression_Filter decompress(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&received));
        WriteAll(decompress, compressed, piece);
        // Hands on what the stage still holds; the second argument of 0 keeps the flush itself
        // from the next stage.
        decompress.Flush(0, 0);
        // Compared inside EXPECT_TRUE so that a failure prints two sizes and not 35000 bytes of
        // data.
        EXPECT_TRUE(received.written == original) << received.written.size() << " of " << original.size();
    }
}

TEST(FtrCompressionFilter, PulledStreamIsTheReferenceBytes) {
    // These vectors need one block only. Nothing flushes a pulled compressor between blocks, so
    // the end of the source is what ends its block.
    for (const char* name : {"tobeornot", "empty_block", "ends_at_512"}) {
        SCOPED_TRACE(name);
        const lzw_reference::Vector& vector = ReferenceVector(name);
        MemoryStage file(BlocksOf(vector)[0]);
        Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&file));
        EXPECT_EQ(BytesOf(vector.expected), ReadAll(compress, 100));
    }
}

TEST(FtrCompressionFilter, EachFlushOfAPushedCompressorEndsABlock) {
    MemoryStage sent;
    Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PushFilter*>(&sent));
    compress.Write("TOBEORNOT", 9);
    compress.Flush(1, 1);
    compress.Write("TOBEORNOT", 9);
    // Ends the second block just as the first flush did; only the second argument differs, 1 then
    // 0, so sent.flushes stays at 1.
    compress.Flush(1, 0);
    EXPECT_EQ(BytesOf(ReferenceVector("two_blocks").expected), sent.written);
    EXPECT_EQ(1, sent.flushes) << "only the propagating flush reaches the next stage";

    // The decompressing side goes on after each end code.
    MemoryStage received;
    Ftr_Compression_Filter decompress(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&received));
    // Both blocks arrive in a single write, so the first end code lies in the middle of the data.
    decompress.Write(sent.written.data(), static_cast<int>(sent.written.size()));
    decompress.Flush(0, 1);
    EXPECT_EQ("TOBEORNOTTOBEORNOT", received.written);
    EXPECT_EQ(1, received.flushes);
}

TEST(FtrCompressionFilter, ABypassedStagePassesBytesUnchangedBothWays) {
    MemoryStage file("plain bytes");
    Ftr_Compression_Filter pulled(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&file));
    // Without this the bypassed reads would start after the bytes the constructor had already
    // taken. It resets the source directly, not through the stage.
    file.Reset(0);  // the stage read ahead when it was built
    pulled.SetBypass(1);
    // Eleven bytes in pieces of 4 come as 4, 4 and 3, then 0.
    EXPECT_EQ("plain bytes", ReadAll(pulled, 4));

    MemoryStage sink;
    Ftr_Compression_Filter pushed(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&sink));
    pushed.SetBypass(1);
    EXPECT_EQ(5, pushed.Write("plain", 5));
    pushed.Flush(0, 0);
    EXPECT_EQ("plain", sink.written);
}

TEST(FtrCompressionFilter, ResetRestartsTheSourceBeforeReadingItAgain) {
    MemoryStage file(TextBytes(5000, 43));
    Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&file));
    const std::string first = ReadAll(compress, 512);
    // The source must go back to 0 before the stage reads again. In the other order the stage
    // would read at position 5000, find the end and compress an empty source.
    compress.Reset(1);
    EXPECT_EQ(1, file.resets);
    EXPECT_EQ(first, ReadAll(compress, 512));
    // Two equal passes could both be wrong, so the first is also held against CompressPull on the
    // same source.
    EXPECT_EQ(CompressPull(file.source), first);
}

TEST(FtrCompressionFilter, DamagedDataThrowsUnzipError) {
    const std::string valid = CompressPush({"some data that compresses"});
    // Replaces bytes 3 to 5 and keeps the length, so the fault lies in the codes and not in a
    // missing end.
    const std::string damaged = valid.substr(0, 3) + "\xFF\xFF\xFF" + valid.substr(6);
    MemoryStage sink;
    Ftr_Compression_Filter pushed(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&sink));
    try {
        // The exception must come from the write itself; no flush follows that could raise it
        // later.
        pushed.Write(damaged.data(), static_cast<int>(damaged.size()));
        ADD_FAILURE() << "no exception";
    } catch (Exc_Unzip_Error* e) {
        EXPECT_EQ(Lzw_Damaged_Input, e->GetError());
        e->Delete();
    }

    // Pulled: a stream cut inside its block is damaged too.
    MemoryStage file(valid.substr(0, valid.size() - 2));
    // Built outside the try block, so the damage has to be reported by Read and not by the
    // constructor.
    Ftr_Compression_Filter pulled(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PullFilter*>(&file));
    char buffer[4096];
    try {
        // The request is far larger than the 25 bytes of text, so this one read has to run into
        // the cut.
        pulled.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "no exception";
    } catch (Exc_Unzip_Error* e) {
        e->Delete();
    }
}

TEST(FtrCompressionFilter, MisuseThrows) {
    MemoryStage stage;
    try {
        // 3 is neither mode, and constructing is enough to throw. The expected record names Reset
        // although the test calls only the constructor.
        Ftr_Compression_Filter filter(3, static_cast<Ftr_PushFilter*>(&stage));
        ADD_FAILURE() << "no exception";
    } catch (Exc_Bad_Parameter* e) {
        // Copied to a string before Delete ends the exception's life. The fields are then looked
        // up one by one, so their order in the record does not matter.
        const std::string record = RecordOf(*e);
        for (const char* field : {"Ftr_Compression_Filter", "Reset", "m_Mode", "Should be eCompress or eDecompress"})
            EXPECT_NE(std::string::npos, record.find(field)) << field << " in " << record;
        e->Delete();
    }

    // Writing to a stage built for pulling.
    Ftr_Compression_Filter pulled(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&stage));
    try {
        // The filter was given only a stage to read from, so a write has nowhere to go and must
        // throw instead of losing the byte.
        pulled.Write("x", 1);
        ADD_FAILURE() << "no exception";
    } catch (Exc_Invalid_State* e) {
        e->Delete();
    }
    // Its flush holds nothing to hand on and still reaches the next stage.
    pulled.Flush(0, 1);
    // The same stage served the failed constructor and the refused write, so a count of 1 also
    // shows that neither of them flushed it.
    EXPECT_EQ(1, stage.flushes);
}
