// The LZW engine's modes, result codes and round trips of sizes and contents that matter.
#include <gtest/gtest.h>

#include "classes/lzw_test_support.h"

using namespace kv_test;

namespace {

// Success when both ways of compressing agree and both ways of decompressing give the
// original back undamaged; the failure says which did not.
::testing::AssertionResult RoundTrips(const std::string& original) {
    // Both decompressors get the pushed stream, so a pulled stream that differs is reported on its
    // own. Findings are collected in wrong instead of returning at the first, so one run names
    // each way that failed.
    const std::string pushed = CompressPush({original});
    std::string wrong;
    if (pushed != CompressPull(original)) wrong += " pulling compresses otherwise than pushing;";
    const struct {
        const char* way;
        Decoded decoded;
    } decompressions[] = {{"pushing", DecompressPush(pushed)}, {"pulling", DecompressPull(pushed)}};
    for (const auto& d : decompressions) {
        if (d.decoded.damaged) wrong += std::string(" decompressing by ") + d.way + " reports damage;";
        if (d.decoded.bytes != original)
            wrong += std::string(" decompressing by ") + d.way + " gives " + std::to_string(d.decoded.bytes.size()) +
                     " other bytes;";
    }
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << original.size() << " bytes:" << wrong;
}

}  // namespace

TEST(LzwEngine, CreateAndDestroyReportTheirOutcome) {
    Lzw_State* state = nullptr;
    ASSERT_EQ(1, lzw_create(&state));
    ASSERT_NE(nullptr, state);
    // Creating leaves the phase at 0 and the table null. The state is then initialised, so that
    // destroying is tried on one that has been set up.
    EXPECT_EQ(0, state->phase);
    EXPECT_EQ(nullptr, state->table);
    EXPECT_EQ(Lzw_Ok, lzw_decompress_init(state, nullptr, &AppendToString, nullptr, 1));
    // Destroying takes the address of the pointer and sets it to null, which is why the second
    // call finds nothing to destroy and returns 0.
    EXPECT_EQ(1, lzw_destroy(&state));
    EXPECT_EQ(nullptr, state);
    EXPECT_EQ(0, lzw_destroy(&state));
}

TEST(LzwEngine, InitialisersWantExactlyOneCallback) {
    std::string sink;
    StringSource source;
    Utl_Lzw lzw;
    // The callback given chooses the mode: a read callback means pulling, a write callback means
    // pushing. With none or both the mode would be undecided, so the call is refused.
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.CompressInit(nullptr, nullptr, &sink, 1));
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.CompressInit(&StringSource::Read, &AppendToString, &sink, 1));
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.DecompressInit(nullptr, nullptr, &sink, 1));
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.DecompressInit(&StringSource::Read, &AppendToString, &sink, 1));
    // One callback is given here, as it should be, so the refusal comes from the null state.
    EXPECT_EQ(Lzw_Bad_Arguments, lzw_compress_init(nullptr, nullptr, &AppendToString, &sink, 1));
    EXPECT_EQ(Lzw_Bad_Arguments, lzw_decompress_init(nullptr, nullptr, &AppendToString, &sink, 1));
}

TEST(LzwEngine, FunctionsOfTheOtherModeOrDirectionAreRefused) {
    StringSource source{"abc"};
    Utl_Lzw lzw;
    ASSERT_EQ(Lzw_Ok, lzw.CompressInit(&StringSource::Read, nullptr, &source, 1));
    // Lzw_Wrong_Mode stands for the right direction in the other mode, while a decompressor's
    // write on a compressing state gives Lzw_Bad_Arguments. The read functions return a byte
    // count, so their refusal is a 0, the same answer as at the end of the data.
    EXPECT_EQ(Lzw_Wrong_Mode, lzw.CompressWrite("x", 1));
    EXPECT_EQ(Lzw_Wrong_Mode, lzw.CompressFlush());
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.DecompressWrite("x", 1));
    char buffer[16];
    EXPECT_EQ(0u, lzw.DecompressRead(buffer, sizeof buffer));

    std::string sink;
    ASSERT_EQ(Lzw_Ok, lzw.DecompressInit(nullptr, &AppendToString, &sink, 1));
    EXPECT_EQ(0u, lzw.DecompressRead(buffer, sizeof buffer));
    EXPECT_EQ(0u, lzw.CompressRead(buffer, sizeof buffer));
    ASSERT_EQ(Lzw_Ok, lzw.DecompressInit(&StringSource::Read, nullptr, &source, 1));
    EXPECT_EQ(Lzw_Wrong_Mode, lzw.DecompressWrite("x", 1));
    EXPECT_EQ(Lzw_Wrong_Mode, lzw.DecompressFlush());
}

TEST(LzwEngine, EmptyPullSourceReportsNoInputAndYieldsAnEmptyBlock) {
    StringSource source;
    Utl_Lzw lzw;
    // Lzw_No_Input does not make the state unusable: it is set up all the same, and the next read
    // gives a complete empty block.
    EXPECT_EQ(Lzw_No_Input, lzw.CompressInit(&StringSource::Read, nullptr, &source, 1));
    char buffer[16];
    // The clear code 256 fills the low nine bits and the end code 257 the nine above them: 256 +
    // 257 x 512 = 0x20300, stored low byte first as 00 03 02.
    const unsigned count = lzw.CompressRead(buffer, sizeof buffer);
    // 256 and 257 in 9 bits each.
    EXPECT_EQ(std::string("\x00\x03\x02", 3), std::string(buffer, count));
    EXPECT_EQ(0u, lzw.CompressRead(buffer, sizeof buffer));
    const Decoded decoded = DecompressPull(std::string(buffer, count));
    EXPECT_FALSE(decoded.damaged);
    EXPECT_EQ("", decoded.bytes);
}

TEST(LzwEngine, EmptyWritesChangeNothingAndAFlushWithoutDataIsAnEmptyBlock) {
    std::string out;
    Utl_Lzw lzw;
    lzw.CompressInit(nullptr, &AppendToString, &out, 1);
    EXPECT_EQ(Lzw_Ok, lzw.CompressWrite("", 0));
    EXPECT_EQ("", out);
    EXPECT_EQ(Lzw_Ok, lzw.CompressFlush());
    EXPECT_EQ(std::string("\x00\x03\x02", 3), out);
}

TEST(LzwEngine, RoundTripsAroundByteAndWidthBoundaries) {
    // 0, 1, 255/256/257 bytes; and lengths of all-different pairs that end near the code
    // counts where the width grows.
    for (std::size_t length : {0u, 1u, 2u, 255u, 256u, 257u}) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(RoundTrips(RandomBytes(length, 17)));
    }
    for (std::size_t length : {509u, 510u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 4095u, 4096u, 4097u, 8192u,
                               8193u, 8194u, 16000u}) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(RoundTrips(RandomBytes(length, static_cast<uint32_t>(length))));
        // A run of one letter makes the compressor use a code the decompressor is only just
        // defining: qqq becomes q and then 258, the entry for qq that is not yet complete on the
        // reading side.
        EXPECT_TRUE(RoundTrips(std::string(length, 'q')));
    }
}

TEST(LzwEngine, FiveMegabytesOfRandomAndOfTextRoundTrip) {
    for (const std::string& original : {RandomBytes(5 << 20, 5), TextBytes(5 << 20, 6)}) {
        const std::string compressed = CompressPush({original}, 65536);
        const Decoded decoded = DecompressPush(compressed, 4096);
        EXPECT_FALSE(decoded.damaged);
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of both
        // strings on a mismatch.
        EXPECT_TRUE(decoded.bytes == original);
    }
    // Text shrinks; random data grows by little.
    const std::string text = TextBytes(5 << 20, 6);
    // In numbers, 5,242,880 bytes of text must compress to less than 1,747,626, and as many random
    // bytes to less than 7,864,200, one and a half times their size.
    EXPECT_LT(CompressPush({text}).size(), text.size() / 3);
    const std::string random = RandomBytes(5 << 20, 5);
    EXPECT_LT(CompressPush({random}).size(), random.size() / 100 * 150);
}

TEST(LzwEngine, OneByteWritesAndOneByteReadsMakeTheSameStream) {
    const std::string original = TextBytes(20000, 8) + RandomBytes(3000, 9);
    const std::string whole = CompressPush({original});
    EXPECT_EQ(whole, CompressPush({original}, 1));
    EXPECT_EQ(whole, CompressPull(original, 1));
    // Codes are at least nine bits wide, so a single byte never holds a whole one. The
    // decompressor has to keep the leftover bits from one call to the next.
    EXPECT_TRUE(DecompressPush(whole, 1).bytes == original);
    EXPECT_TRUE(DecompressPull(whole, 1).bytes == original);
}

TEST(LzwEngine, PullModeAsksForAtMostAThousandBytesAndStopsAtTheEnd) {
    StringSource source{TextBytes(10000, 10), 0, 100000};
    Utl_Lzw lzw;
    ASSERT_EQ(Lzw_Ok, lzw.CompressInit(&StringSource::Read, nullptr, &source, 1));
    EXPECT_EQ(1000u, source.position);
    std::string compressed, buffer(777, '\0');
    while (unsigned count = lzw.CompressRead(&buffer[0], 777)) {
        // Fewer bytes than asked only at the end of the data.
        if (count < 777) {
            EXPECT_EQ(source.data.size(), source.position);
        }
        compressed.append(buffer, 0, count);
    }
    EXPECT_EQ(1000u, source.largestAsk);
    EXPECT_TRUE(DecompressPull(compressed).bytes == source.data);
}

TEST(LzwEngine, PullModeStartsAFurtherBlockWhenTheSourceGrows) {
    StringSource source{"first block of data "};
    Utl_Lzw lzw;
    lzw.CompressInit(&StringSource::Read, nullptr, &source, 1);
    char buffer[256];
    std::string compressed;
    while (unsigned count = lzw.CompressRead(buffer, sizeof buffer)) compressed.append(buffer, count);
    // The loop above ended on a count of 0, with the first block closed. As the continuous flag is
    // 1, reading again after the source has grown opens a new block, and the stream equals that of
    // two pieces pushed one after the other.
    source.data += "and the second";
    while (unsigned count = lzw.CompressRead(buffer, sizeof buffer)) compressed.append(buffer, count);
    EXPECT_EQ(CompressPush({"first block of data ", "and the second"}), compressed);
}

TEST(LzwEngine, WithoutTheContinuousFlagTheStreamEndsForGood) {
    std::string out;
    Utl_Lzw lzw;
    lzw.CompressInit(nullptr, &AppendToString, &out, 0);
    lzw.CompressWrite("abc", 3);
    lzw.CompressFlush();
    const std::string oneBlock = out;
    EXPECT_EQ(CompressPush({"abc"}), oneBlock);
    // With the flag at 0 the flush has closed the stream: more data is refused, while a second
    // flush is accepted but adds no bytes.
    EXPECT_EQ(Lzw_Bad_Arguments, lzw.CompressWrite("def", 3));
    EXPECT_EQ(Lzw_Ok, lzw.CompressFlush());
    EXPECT_EQ(oneBlock, out);

    // A decompressor without the flag ignores everything after the first end code.
    std::string decoded;
    lzw.DecompressInit(nullptr, &AppendToString, &decoded, 0);
    const std::string twoBlocks = CompressPush({"abc", "def"});
    // The answer is still Lzw_Ok, so a caller cannot tell from it that the second block was
    // ignored.
    EXPECT_EQ(Lzw_Ok, lzw.DecompressWrite(twoBlocks.data(), static_cast<unsigned>(twoBlocks.size())));
    lzw.DecompressFlush();
    EXPECT_EQ("abc", decoded);
}

TEST(LzwEngine, AStateInitialisedAgainStartsAFreshStream) {
    std::string first, second, decoded;
    Utl_Lzw lzw;
    // Either direction after the other: the decompressor's table is the smaller one.
    lzw.DecompressInit(nullptr, &AppendToString, &decoded, 1);
    lzw.CompressInit(nullptr, &AppendToString, &first, 1);
    lzw.CompressWrite("abababab", 8);
    lzw.CompressFlush();
    // From an empty table, abababab becomes the codes a, b, 258, 260, b. Entries kept from the
    // first stream would let the second begin with a longer string and come out different, so each
    // initialisation must start the table anew.
    lzw.CompressInit(nullptr, &AppendToString, &second, 1);
    lzw.CompressWrite("abababab", 8);
    lzw.CompressFlush();
    EXPECT_EQ(first, second);
    EXPECT_EQ(CompressPush({"abababab"}), second);
    lzw.DecompressInit(nullptr, &AppendToString, &decoded, 1);
    lzw.DecompressWrite(second.data(), static_cast<unsigned>(second.size()));
    lzw.DecompressFlush();
    EXPECT_EQ("abababab", decoded);
}
