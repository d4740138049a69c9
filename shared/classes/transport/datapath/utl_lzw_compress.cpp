// The compressor of the LZW engine: a hash dictionary of (prefix code, byte) -> code with
// double hashing over a prime number of slots: the first probe at byte << 8 XOR prefix code,
// then steps of (slots - first probe) backwards.
#include <cstdlib>
#include <cstring>

#include "classes/transport/datapath/utl_lzw_limits.h"
#include "classes/transport/datapath/utl_lzw_state.h"

using namespace Lzw_Limits;

namespace {

enum Encode_Outcome { Needs_Input, Output_Full };

const uint16_t kEmptySlot = 0xFFFF;
static_assert(sizeof(Lzw_Slot) * kSlots == kDictionaryBytes, "slots of 6 bytes");

void EmptyDictionary(Lzw_State* s) {
    std::memset(s->table, 0xFF, kDictionaryBytes);
}

// A slot's prefix code and byte as one value: prefix | byte << 16.
inline uint32_t KeyOf(const Lzw_Slot* slot) {
    uint32_t key;
    std::memcpy(&key, slot, sizeof key);
    return key & 0xFFFFFF;
}

void PutCode(Lzw_State* s, uint32_t code, int width) {
    s->bitBuffer |= static_cast<uint64_t>(code) << s->bitCount;
    s->bitCount += width;
}

// Consumes the input window into the output window until the input runs out or the output
// window is full. Bytes leave the bit buffer one at a time; after each the width is checked:
// once the next code passes the limit the width grows, or at 13 bits the dictionary is
// cleared with a clear code of 13 bits.
//
// The state is copied into locals for the loop: the output bytes are written through a byte
// pointer, which the compiler must otherwise assume changes every field.
Encode_Outcome CompressRun(Lzw_State* s) {
    Lzw_Slot* const table = s->table;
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
    Encode_Outcome outcome;

    for (;;) {
        while (count < 8) {
            if (in == inEnd) {
                outcome = Needs_Input;
                goto done;
            }
            const uint32_t c = *in++;
            const uint32_t key = prefix | c << 16;
            int h = static_cast<int>((c << 8) ^ prefix);
            Lzw_Slot* slot = &table[h];
            if (KeyOf(slot) == key) {
                prefix = slot->code;
                continue;
            }
            if (slot->code != kEmptySlot) {
                const int step = h == 0 ? 1 : kSlots - h;
                for (;;) {
                    h -= step;
                    if (h < 0) h += kSlots;
                    slot = &table[h];
                    if (slot->code == kEmptySlot) break;
                    if (KeyOf(slot) == key) break;
                }
                if (slot->code != kEmptySlot) {
                    prefix = slot->code;
                    continue;
                }
            }
            // A new string: enter it and write the code of the string before it.
            slot->prefix = static_cast<uint16_t>(prefix);
            slot->code = static_cast<uint16_t>(next);
            slot->byte = static_cast<uint8_t>(c);
            ++next;
            bits |= static_cast<uint64_t>(prefix) << count;
            count += width;
            prefix = c;
        }
        if (out == outEnd) {
            outcome = Output_Full;
            goto done;
        }
        *out++ = static_cast<uint8_t>(bits);
        bits >>= 8;
        count -= 8;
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
