// Helpers of the LZW tests: the inputs the reference script generates, and the engine driven
// in each of its modes over whole byte strings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "classes/transport/datapath/utl_lzw.h"
#include "lzw_reference_vectors.h"

namespace kv_test {

// The same letters as lzw_reference.py's generated(): xorshift32 from the seed.
inline std::string GeneratedLetters(uint32_t seed, int alphabet, int length) {
    std::string out;
    out.reserve(length);
    uint32_t x = seed;
    for (int i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out.push_back(static_cast<char>('a' + (x >> 24) % alphabet));
    }
    return out;
}

// The vector of that name; throws when the script wrote none.
inline const lzw_reference::Vector& ReferenceVector(const std::string& name) {
    for (const lzw_reference::Vector& vector : lzw_reference::Vectors())
        if (name == vector.name) return vector;
    throw std::runtime_error("no reference vector " + name);
}

inline std::vector<std::string> BlocksOf(const lzw_reference::Vector& vector) {
    std::vector<std::string> blocks;
    for (const lzw_reference::Block& block : vector.blocks)
        blocks.push_back(block.text ? std::string(block.text, block.length)
                                    : GeneratedLetters(block.seed, block.alphabet, block.length));
    return blocks;
}

inline std::string Joined(const std::vector<std::string>& blocks) {
    std::string all;
    for (const std::string& block : blocks) all += block;
    return all;
}

inline std::string BytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline std::string RandomBytes(std::size_t length, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(length, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// Words drawn from a small vocabulary with a skewed choice, in lines: compresses like text.
inline std::string TextBytes(std::size_t length, uint32_t seed) {
    static const char* const words[] = {"the", "file", "delivery", "of", "a", "note", "to", "and", "chat",
                                        "connection", "entry", "modem", "was", "sent", "received", "queued"};
    std::mt19937 random(seed);
    std::string out;
    out.reserve(length + 16);
    int column = 0;
    while (out.size() < length) {
        const unsigned pick = random() % 16;
        const char* word = words[(pick * pick) % 16];
        out += word;
        column += static_cast<int>(std::char_traits<char>::length(word)) + 1;
        if (column > 70) {
            out += "\r\n";
            column = 0;
        } else {
            out += ' ';
        }
    }
    out.resize(length);
    return out;
}

// Collects what a push-mode engine hands on.
inline void AppendToString(void* context, const void* buffer, unsigned count) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(buffer), count);
}

// A pull-mode source over a string, handing out at most `piece` bytes per call.
struct StringSource {
    std::string data;
    std::size_t position = 0;
    unsigned piece = 1000;
    unsigned largestAsk = 0;

    static unsigned Read(void* context, void* buffer, unsigned maximum) {
        StringSource& self = *static_cast<StringSource*>(context);
        self.largestAsk = std::max(self.largestAsk, maximum);
        const std::size_t count = std::min<std::size_t>({maximum, self.piece, self.data.size() - self.position});
        self.data.copy(static_cast<char*>(buffer), count, self.position);
        self.position += count;
        return static_cast<unsigned>(count);
    }
};

// Push mode: each block written in pieces of `piece` bytes, then flushed.
inline std::string CompressPush(const std::vector<std::string>& blocks, std::size_t piece = 1 << 20) {
    std::string out;
    Utl_Lzw lzw;
    lzw.CompressInit(nullptr, &AppendToString, &out, 1);
    for (const std::string& block : blocks) {
        for (std::size_t at = 0; at < block.size(); at += piece)
            lzw.CompressWrite(block.data() + at, static_cast<unsigned>(std::min(piece, block.size() - at)));
        lzw.CompressFlush();
    }
    return out;
}

// Pull mode: read in calls of `readSize` bytes until a read yields nothing.
inline std::string CompressPull(const std::string& data, unsigned readSize = 4096) {
    StringSource source{data};
    Utl_Lzw lzw;
    lzw.CompressInit(&StringSource::Read, nullptr, &source, 1);
    std::string out, buffer(readSize, '\0');
    while (unsigned count = lzw.CompressRead(&buffer[0], readSize)) out.append(buffer, 0, count);
    return out;
}

struct Decoded {
    std::string bytes;
    bool damaged = false;
};

// Push mode: the compressed bytes written in pieces of `piece` bytes, then a flush.
inline Decoded DecompressPush(const std::string& compressed, std::size_t piece = 1 << 20) {
    Decoded result;
    Utl_Lzw lzw;
    lzw.DecompressInit(nullptr, &AppendToString, &result.bytes, 1);
    for (std::size_t at = 0; at < compressed.size() && !result.damaged; at += piece) {
        const unsigned count = static_cast<unsigned>(std::min(piece, compressed.size() - at));
        result.damaged = lzw.DecompressWrite(compressed.data() + at, count) == Lzw_Damaged_Input;
    }
    if (lzw.DecompressFlush() == Lzw_Damaged_Input) result.damaged = true;
    return result;
}

// Pull mode: read in calls of `readSize` bytes until a read yields nothing. A decoder that
// never stops fails the caller's test instead of hanging it: the reads are capped far above
// what any input of this size can decode to.
inline Decoded DecompressPull(const std::string& compressed, unsigned readSize = 4096) {
    Decoded result;
    StringSource source{compressed};
    Utl_Lzw lzw;
    lzw.DecompressInit(&StringSource::Read, nullptr, &source, 1);
    std::string buffer(readSize, '\0');
    const std::size_t cap = (compressed.size() + 8) * 8192;
    while (unsigned count = lzw.DecompressRead(&buffer[0], readSize)) {
        result.bytes.append(buffer, 0, count);
        if (result.bytes.size() > cap) break;
    }
    result.damaged = lzw.IsDamaged();
    return result;
}

}  // namespace kv_test
