// The compressed format byte for byte: the engine's output compared with what an independent
// encoder (lzw_reference.py) writes from the format's rules, and decoded back.
#include <gtest/gtest.h>

#include "classes/lzw_test_support.h"

using namespace kv_test;

namespace {

std::string Hex(const std::string& bytes, std::size_t limit = 48) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[i]) & 15];
        out += ' ';
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

// Where two byte strings first differ, for a readable failure on long streams.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return ::testing::AssertionFailure() << "lengths " << expected.size() << " and " << actual.size()
                                         << ", first difference at byte " << at << "\n expected: "
                                         << Hex(expected.substr(at)) << "\n   actual: " << Hex(actual.substr(at));
}

}  // namespace

// Worked out by hand: 256, 'a' (97), 257, each in 9 bits, packed from the low bit up:
// 0x100 | 97 << 9 | 257 << 18 = 0x0404C300.
TEST(LzwFormat, OneByteIsClearLiteralEndInNineBits) {
    EXPECT_TRUE(SameBytes(std::string("\x00\xC3\x04\x04", 4), CompressPush({"a"})));
}

TEST(LzwFormat, CompressorWritesTheReferenceBytes) {
    for (const lzw_reference::Vector& vector : lzw_reference::Vectors()) {
        SCOPED_TRACE(vector.name);
        const std::vector<std::string> blocks = BlocksOf(vector);
        const std::string expected = BytesOf(vector.expected);
        EXPECT_TRUE(SameBytes(expected, CompressPush(blocks)));
        // One-byte writes change nothing in the output.
        if (expected.size() < 2000) {
            EXPECT_TRUE(SameBytes(expected, CompressPush(blocks, 1)));
        }
        // A pull-mode compressor makes the same stream of a single source.
        if (blocks.size() == 1) {
            EXPECT_TRUE(SameBytes(expected, CompressPull(blocks[0])));
        }
    }
}

TEST(LzwFormat, DecompressorReadsTheReferenceBytes) {
    for (const lzw_reference::Vector& vector : lzw_reference::Vectors()) {
        SCOPED_TRACE(vector.name);
        const std::string compressed = BytesOf(vector.expected);
        const std::string original = Joined(BlocksOf(vector));
        const Decoded pushed = DecompressPush(compressed);
        EXPECT_FALSE(pushed.damaged);
        EXPECT_TRUE(pushed.bytes == original) << pushed.bytes.size() << " of " << original.size() << " bytes";
        const Decoded pulled = DecompressPull(compressed);
        EXPECT_FALSE(pulled.damaged);
        EXPECT_TRUE(pulled.bytes == original) << pulled.bytes.size() << " of " << original.size() << " bytes";
        // A compressed byte at a time, and a decoded byte at a time.
        if (compressed.size() < 2000) {
            EXPECT_TRUE(DecompressPush(compressed, 1).bytes == original);
            EXPECT_TRUE(DecompressPull(compressed, 1).bytes == original);
        }
    }
}
