// The decompressor against damaged input: codes no compressor writes are refused as damaged
// data, and every truncation and thousands of random mutations of a valid stream either
// decode or fail cleanly, in bounded time.
#include <gtest/gtest.h>

#include <random>

#include "classes/lzw_test_support.h"

using namespace kv_test;

namespace {

// Packs codes as a compressor does, at the width a decompressor reads them with: the width
// grows when the next code (one entry per code after a block's first) reaches the limit.
class CodeStream {
public:
    CodeStream& Clear() {
        Put(256);
        m_width = 9;
        m_limit = 512;
        m_next = 258;
        m_blockStart = true;
        return *this;
    }
    CodeStream& Code(uint32_t code) {
        Put(code);
        if (!m_blockStart) ++m_next;
        m_blockStart = false;
        if (m_next >= m_limit && m_width < 13) {
            ++m_width;
            m_limit <<= 1;
        }
        return *this;
    }
    CodeStream& Codes(uint32_t code, int count) {
        for (int i = 0; i < count; ++i) Code(code);
        return *this;
    }
    CodeStream& End() {
        Put(257);
        if (m_count > 0) m_bytes.push_back(static_cast<char>(m_bits));
        m_bits = 0;
        m_count = 0;
        m_blockStart = true;
        return *this;
    }
    uint32_t Next() const { return m_next; }
    std::string Bytes() const {
        std::string bytes = m_bytes;
        if (m_count > 0) bytes.push_back(static_cast<char>(m_bits));
        return bytes;
    }

private:
    void Put(uint32_t code) {
        m_bits |= code << m_count;
        m_count += m_width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<char>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    std::string m_bytes;
    uint32_t m_bits = 0;
    int m_count = 0;
    int m_width = 9;
    uint32_t m_limit = 512;
    uint32_t m_next = 258;
    bool m_blockStart = true;
};

bool IsPrefix(const std::string& part, const std::string& whole) {
    return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

// One random change: a bit flipped, a byte replaced, inserted or removed, a run repeated or
// removed, or the tail replaced with noise.
std::string MutatedCopy(std::mt19937& random, std::string bytes) {
    auto at = [&](std::size_t size) { return size ? random() % size : 0; };
    switch (random() % 6) {
    case 0:
        if (!bytes.empty()) bytes[at(bytes.size())] ^= static_cast<char>(1u << (random() % 8));
        break;
    case 1:
        if (!bytes.empty()) bytes[at(bytes.size())] = static_cast<char>(random());
        break;
    case 2:
        bytes.insert(bytes.begin() + at(bytes.size() + 1), static_cast<char>(random()));
        break;
    case 3:
        if (!bytes.empty()) bytes.erase(at(bytes.size()), 1 + random() % 4);
        break;
    case 4: {
        const std::size_t from = at(bytes.size());
        const std::string run = bytes.substr(from, 1 + random() % 64);
        bytes.insert(at(bytes.size() + 1), run);
        break;
    }
    default: {
        bytes.resize(at(bytes.size() + 1));
        for (int n = random() % 32; n > 0; --n) bytes.push_back(static_cast<char>(random()));
        break;
    }
    }
    return bytes;
}

}  // namespace

TEST(LzwDamage, CodesNoCompressorWritesAreRefused) {
    struct Case {
        const char* what;
        std::string stream;
    };
    CodeStream full;
    full.Clear().Code('a').Codes('b', 7934);
    ASSERT_EQ(8192u, full.Next());
    const Case cases[] = {
        {"a code above the next code", CodeStream().Clear().Code('a').Code(300).End().Bytes()},
        {"the next code right after a clear", CodeStream().Clear().Code(258).End().Bytes()},
        {"the next code where a further block starts",
         CodeStream().Clear().Code('a').Code('b').End().Code(259).End().Bytes()},
        {"a code past a full table instead of a clear", CodeStream(full).Code('c').End().Bytes()},
        {"the end code missing", CodeStream().Clear().Code('a').Code('b').Bytes()},
        {"nothing at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(DecompressPull(c.stream).damaged);
        EXPECT_TRUE(DecompressPull(c.stream, 1).damaged);
    }
    // In push mode the end of the input is not known: only the codes themselves are damage.
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3]}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(DecompressPush(c.stream).damaged);
        EXPECT_TRUE(DecompressPush(c.stream, 1).damaged);
    }
}

TEST(LzwDamage, TheCodesBesideTheDamageAreAccepted) {
    // The next code itself after a block's first code (the string being defined right now),
    // and a clear where the table is full.
    const Decoded defined = DecompressPull(CodeStream().Clear().Code('a').Code(258).End().Bytes());
    EXPECT_FALSE(defined.damaged);
    EXPECT_EQ("aaa", defined.bytes);
    CodeStream full;
    full.Clear().Code('a').Codes('b', 7934).Clear().Code('c').End();
    const Decoded cleared = DecompressPull(full.Bytes());
    EXPECT_FALSE(cleared.damaged);
    EXPECT_EQ("a" + std::string(7934, 'b') + "c", cleared.bytes);
}

TEST(LzwDamage, NothingIsDecodedAfterTheDamage) {
    std::string out;
    Utl_Lzw lzw;
    lzw.DecompressInit(nullptr, &AppendToString, &out, 1);
    const std::string bad = CodeStream().Clear().Code('a').Code(300).Bytes();
    EXPECT_EQ(Lzw_Damaged_Input, lzw.DecompressWrite(bad.data(), static_cast<unsigned>(bad.size())));
    const std::string good = CompressPush({"more"});
    EXPECT_EQ(Lzw_Damaged_Input, lzw.DecompressWrite(good.data(), static_cast<unsigned>(good.size())));
    EXPECT_EQ(Lzw_Damaged_Input, lzw.DecompressFlush());
    EXPECT_EQ("", out);
    EXPECT_TRUE(lzw.IsDamaged());
    // A new start forgets it.
    lzw.DecompressInit(nullptr, &AppendToString, &out, 1);
    EXPECT_EQ(Lzw_Ok, lzw.DecompressWrite(good.data(), static_cast<unsigned>(good.size())));
    lzw.DecompressFlush();
    EXPECT_EQ("more", out);
}

TEST(LzwDamage, EveryTruncationFailsCleanlyOrEndsBetweenBlocks) {
    const std::string first = TextBytes(1500, 21), second = RandomBytes(300, 22);
    const std::string firstStream = CompressPush({first});
    const std::string stream = CompressPush({first, second});
    const std::string original = first + second;
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string truncated = stream.substr(0, cut);
        const Decoded pulled = DecompressPull(truncated);
        EXPECT_TRUE(IsPrefix(pulled.bytes, original));
        if (cut == firstStream.size()) {
            EXPECT_FALSE(pulled.damaged);
            EXPECT_EQ(first, pulled.bytes);
        } else {
            EXPECT_TRUE(pulled.damaged);
        }
        const Decoded pushed = DecompressPush(truncated);
        EXPECT_FALSE(pushed.damaged);
        EXPECT_TRUE(IsPrefix(pushed.bytes, original));
    }
}

TEST(LzwDamage, RandomMutationsDecodeOrFailCleanly) {
    const std::string stream = CompressPush({TextBytes(3000, 31), RandomBytes(500, 32), TextBytes(800, 33)});
    std::mt19937 random(19990412);
    int damaged = 0;
    for (int round = 0; round < 10000; ++round) {
        const std::string mutated = MutatedCopy(random, stream);
        const Decoded pulled = DecompressPull(mutated);
        const Decoded pushed = DecompressPush(mutated);
        // Each code yields at most one table's worth of bytes: more means a loop.
        ASSERT_LE(pulled.bytes.size(), mutated.size() * 8192) << "round " << round;
        ASSERT_LE(pushed.bytes.size(), mutated.size() * 8192) << "round " << round;
        if (!pulled.damaged) {
            // What decodes whole in one mode decodes the same in the other.
            ASSERT_FALSE(pushed.damaged) << "round " << round;
            ASSERT_TRUE(pushed.bytes == pulled.bytes) << "round " << round;
        }
        damaged += pulled.damaged;
    }
    // Most changes are caught; some (a changed literal) decode to other bytes.
    EXPECT_GT(damaged, 5000);
    EXPECT_LT(damaged, 10000);
}
