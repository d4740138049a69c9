// The compressor of the LZW engine: a dictionary of (prefix code, byte) -> code kept as an
// open-addressed hash of codes with linear probing, the key of each code stored by code
// (utl_lzw_limits.h).
#include <cstdlib>
#include <cstring>

#include "classes/transport/datapath/utl_lzw_limits.h"
#include "classes/transport/datapath/utl_lzw_state.h"

using namespace Lzw_Limits;

namespace {

enum Encode_Outcome { Needs_Input, Output_Full };

// The hash slots come first in the table memory, the keys by code after them.
inline uint16_t* HashSlots(Lzw_State* s) { return reinterpret_cast<uint16_t*>(s->table); }
inline uint32_t* CodeKeys(Lzw_State* s) { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s->table) + kHashBytes); }

// Code 0 is a literal byte, never a dictionary code: it marks an empty slot.
void EmptyDictionary(Lzw_State* s) {
    std::memset(s->table, 0, kHashBytes);
}

void PutCode(Lzw_State* s, uint32_t code, int width) {
    s->bitBuffer |= static_cast<uint64_t>(code) << s->bitCount;
    s->bitCount += width;
}

// Consumes the input window into the output window until the input runs out or the output
// window is full. After each code written the width is checked: once the next code passes
// the limit the width grows, or at 13 bits the dictionary is cleared with a clear code of 13
// bits. Whole bytes then leave the bit buffer, eight at a time where the window has room.
//
// The state is copied into locals for the loop: the output bytes are written through a byte
// pointer, which the compiler must otherwise assume changes every field.
Encode_Outcome CompressRun(Lzw_State* s) {
    uint16_t* const slots = HashSlots(s);
    uint32_t* const keys = CodeKeys(s);
    const uint8_t* in = s->inputPosition;
    const uint8_t* const inEnd = s->inputEnd;
    uint8_t* out = s->outputPosition;
    uint8_t* const outEnd = s->outputEnd;
    uint64_t bits = s->bitBuffer;
    int count = s->bitCount;
    int width = s->codeWidth;
    uint32_t limit = s->widthLimit;
    uint32_t next = s->nextCode;
    uint32_t prefix = s->prefixCode;
    Encode_Outcome outcome = Needs_Input;

    // Bytes left from a full window go first.
    while (count >= 8) {
        if (out == outEnd) {
            outcome = Output_Full;
            goto done;
        }
        *out++ = static_cast<uint8_t>(bits);
        bits >>= 8;
        count -= 8;
    }

    while (in != inEnd) {
        const uint32_t c = *in++;
        const uint32_t key = prefix << 8 | c;  // a string's key: prefix code << 8 | byte
        // The first probe: the byte above the prefix code's 13 bits, overlapping by five; one
        // instruction on the path from each byte to the next.
        uint32_t h = (c << 8) ^ prefix;
        uint32_t code;
        while ((code = slots[h]) != 0) {
            if (keys[code] == key) break;
            h = (h + 1) & (kHashSlots - 1);
        }
        if (code != 0) {
            prefix = code;
            continue;
        }
        // A new string: enter it and write the code of the string before it.
        slots[h] = static_cast<uint16_t>(next);
        keys[next] = key;
        ++next;
        bits |= static_cast<uint64_t>(prefix) << count;
        count += width;
        prefix = c;
        if (next > limit) {
            if (width < kMaxWidth) {
                ++width;
                limit <<= 1;
            } else {
                bits |= static_cast<uint64_t>(kClearCode) << count;
                count += kMaxWidth;
                width = kMinWidth;
                limit = kFirstLimit;
                next = kFirstFreeCode;
                EmptyDictionary(s);
            }
        }
        // At most 7 + 13 + 13 bits are waiting here.
        if (outEnd - out >= 8) {
            std::memcpy(out, &bits, 8);  // little-endian: the first byte is the lowest
            const int whole = count & ~7;
            out += whole >> 3;
            bits >>= whole;
            count -= whole;
        } else {
            while (count >= 8) {
                if (out == outEnd) {
                    outcome = Output_Full;
                    goto done;
                }
                *out++ = static_cast<uint8_t>(bits);
                bits >>= 8;
                count -= 8;
            }
        }
    }

done:
    s->inputPosition = in;
    s->outputPosition = out;
    s->bitBuffer = bits;
    s->bitCount = count;
    s->codeWidth = width;
    s->widthLimit = limit;
    s->nextCode = next;
    s->prefixCode = prefix;
    return outcome;
}

// Ends the block: the current string's code (when the block has one), the end code, phase 2.
// The decompressor enters the last string when it reads its code, so the end code goes out
// at the width it will then read with.
void EndBlock(Lzw_State* s) {
    if (s->phase == 1) {
        PutCode(s, s->prefixCode, s->codeWidth);
        if (s->nextCode >= s->widthLimit && s->codeWidth < kMaxWidth) {
            ++s->codeWidth;
            s->widthLimit <<= 1;
        }
    }
    PutCode(s, kEndCode, s->codeWidth);
    s->phase = 2;
}

// Phase 2: writes the bits left, the last byte padded with zeros. False when the output
// window filled first.
bool EmitPadding(Lzw_State* s) {
    while (s->bitCount > 0) {
        if (s->outputPosition == s->outputEnd) return false;
        *s->outputPosition++ = static_cast<uint8_t>(s->bitBuffer);
        s->bitBuffer >>= 8;
        s->bitCount -= 8;
    }
    s->bitBuffer = 0;
    s->bitCount = 0;
    return true;
}

// Push mode: the gathered output goes to the write callback and the window starts again.
void HandOn(Lzw_State* s) {
    const unsigned count = static_cast<unsigned>(s->outputPosition - s->outputStart);
    s->outputPosition = s->outputStart;
    if (count) s->writeCallback(s->callbackContext, s->outputStart, count);
}

// A block starts with its first byte as the current string.
void StartBlock(Lzw_State* s, uint8_t first) {
    s->prefixCode = first;
    s->phase = 1;
}

// Pull mode: refills the input window; false at the end of the input.
bool FetchInput(Lzw_State* s) {
    const unsigned count = s->readCallback(s->callbackContext, s->ioBuffer, kIoSize);
    if (count == 0) return false;
    s->inputPosition = s->ioBuffer;
    s->inputEnd = s->ioBuffer + (count < kIoSize ? count : kIoSize);
    return true;
}

bool IsCompressor(const Lzw_State* s) { return s && s->direction == 1; }

}  // namespace

int lzw_compress_init(Lzw_State* s, Lzw_Read_Callback read, Lzw_Write_Callback write, void* context,
                      int continuous) {
    if (!s || !read == !write) return Lzw_Bad_Arguments;
    if (!lzw_reserve_tables(s, kDictionaryBytes)) return Lzw_Out_Of_Memory;
    EmptyDictionary(s);
    s->direction = 1;
    s->readCallback = read;
    s->writeCallback = write;
    s->callbackContext = context;
    s->continuous = continuous;
    s->codeWidth = kMinWidth;
    s->widthLimit = kFirstLimit;
    s->nextCode = kFirstFreeCode;
    s->prefixCode = 0;
    s->bitBuffer = kClearCode;
    s->bitCount = kMinWidth;
    s->inputPosition = s->inputEnd = nullptr;
    s->damaged = 0;
    s->phase = 0;
    if (write) {
        s->outputStart = s->outputPosition = s->ioBuffer;
        s->outputEnd = s->ioBuffer + kIoSize;
        return Lzw_Ok;
    }
    s->outputStart = s->outputPosition = s->outputEnd = nullptr;
    if (!FetchInput(s)) {
        // An empty source still yields a valid stream: the clear code and an empty block.
        EndBlock(s);
        return Lzw_No_Input;
    }
    StartBlock(s, *s->inputPosition++);
    return Lzw_Ok;
}

int lzw_compress_write(Lzw_State* s, const void* data, unsigned length) {
    if (!IsCompressor(s)) return Lzw_Bad_Arguments;
    if (!s->writeCallback) return Lzw_Wrong_Mode;
    if (length == 0) return Lzw_Ok;
    if (s->phase == 2) return Lzw_Bad_Arguments;  // ended for good: not continuous
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (s->phase == 0) {
        StartBlock(s, *bytes++);
        --length;
    }
    s->inputPosition = bytes;
    s->inputEnd = bytes + length;
    while (CompressRun(s) == Output_Full) HandOn(s);
    s->inputPosition = s->inputEnd = nullptr;
    return Lzw_Ok;
}

int lzw_compress_flush(Lzw_State* s) {
    if (!IsCompressor(s)) return Lzw_Bad_Arguments;
    if (!s->writeCallback) return Lzw_Wrong_Mode;
    if (s->phase == 2) return Lzw_Ok;  // ended for good: nothing is held
    EndBlock(s);
    while (!EmitPadding(s)) HandOn(s);
    HandOn(s);
    if (s->continuous) s->phase = 0;
    return Lzw_Ok;
}

unsigned lzw_compress_read(Lzw_State* s, void* buffer, unsigned length) {
    if (!IsCompressor(s) || !s->readCallback) return 0;
    s->outputStart = s->outputPosition = static_cast<uint8_t*>(buffer);
    s->outputEnd = s->outputStart + length;
    while (s->outputPosition < s->outputEnd) {
        if (s->phase == 1) {
            if (CompressRun(s) == Output_Full) break;
            if (!FetchInput(s)) EndBlock(s);
        } else if (s->phase == 2) {
            if (!EmitPadding(s)) break;
            if (!s->continuous) break;  // ended for good
            s->phase = 0;
        } else {
            // Continuous: a further block starts when the source yields more.
            if (!FetchInput(s)) break;
            StartBlock(s, *s->inputPosition++);
        }
    }
    const unsigned produced = static_cast<unsigned>(s->outputPosition - s->outputStart);
    s->outputStart = s->outputPosition = s->outputEnd = nullptr;
    return produced;
}
