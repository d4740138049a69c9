// The decompressor of the LZW engine: a code table of (prefix code, byte) indexed by code,
// and a decode stack on which each code's string is unwound, last byte first.
//
// Compressed data come from files and peers, so every code is checked before it is used:
// nothing is read or written outside the table or the stack, whatever the input.
#include <cstdlib>
#include <cstring>

#include "classes/transport/datapath/utl_lzw_limits.h"
#include "classes/transport/datapath/utl_lzw_state.h"

using namespace Lzw_Limits;

namespace {

enum Decode_Outcome { Needs_Input, Output_Full, Ended, Damaged };

void RestartCodes(Lzw_State* s) {
    s->codeWidth = kMinWidth;
    s->codeMask = (1u << kMinWidth) - 1;
    s->widthLimit = kFirstLimit;
    s->nextCode = kFirstFreeCode;
    s->firstCode = 1;
}

// The code table: entry [code] = prefix code << 8 | byte, one load per step of a chain.
// Codes 0-255 stand for themselves and have no entry.
uint32_t* CodeTable(Lzw_State* s) { return static_cast<uint32_t*>(s->table); }
// The string length of each code, 1 for the literal codes 0-255.
uint16_t* CodeLengths(Lzw_State* s) {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->table) + kCodeEntriesBytes);
}

// Unwinds code's string onto the stack from position `from`; the new stack count, or 0 when
// the string does not fit (a chain no compressor writes).
inline uint32_t Unwind(const uint32_t* table, uint8_t* stack, uint32_t code, uint32_t from) {
    uint32_t position = from;
    while (code > 255) {
        if (position >= kStackSize) return 0;
        const uint32_t entry = table[code];
        stack[position++] = static_cast<uint8_t>(entry);
        code = entry >> 8;
    }
    if (position >= kStackSize) return 0;
    stack[position++] = static_cast<uint8_t>(code);
    return position;
}

// Decodes the input window into the output window until the input runs out, the output
// window is full, the stream ends or damaged input is met. A string that does not fit the
// output window stays on the stack and is delivered before any further input is read.
//
// The state is copied into locals for the loop: the output bytes are written through a byte
// pointer, which the compiler must otherwise assume changes every field.
Decode_Outcome DecodeRun(Lzw_State* s) {
    if (s->damaged) return Damaged;
    // Ended for good: the end code left nothing on the stack.
    if (s->phase == 2) return Ended;
    uint32_t* const table = CodeTable(s);
    uint8_t* const stack = s->decodeStack;
    const uint8_t* in = s->inputPosition;
    const uint8_t* const inEnd = s->inputEnd;
    uint8_t* out = s->outputPosition;
    uint8_t* const outEnd = s->outputEnd;
    uint16_t* const lengths = CodeLengths(s);
    uint64_t bits = s->bitBuffer;
    int count = s->bitCount;
    uint32_t stackCount = s->stackCount;
    int width = s->codeWidth;
    uint32_t mask = s->codeMask;
    uint32_t limit = s->widthLimit;
    uint32_t next = s->nextCode;
    bool firstCode = s->firstCode != 0;
    bool betweenBlocks = s->betweenBlocks != 0;
    uint32_t previous = s->previousCode;
    uint8_t first = s->byte;
    Decode_Outcome outcome;

    for (;;) {
        if (stackCount) {
            const uint32_t room = static_cast<uint32_t>(outEnd - out);
            uint32_t n = stackCount < room ? stackCount : room;
            while (n--) *out++ = stack[--stackCount];
            if (stackCount) {
                outcome = Output_Full;
                break;
            }
        }
        if (count < width) {
            if (inEnd - in >= 8) {
                // Eight bytes at once, little-endian; only the whole bytes that fit are taken.
                uint64_t word;
                std::memcpy(&word, in, 8);
                bits |= word << count;
                in += (63 - count) >> 3;
                count |= 56;
                bits &= ~uint64_t(0) >> (64 - count);  // not the part of a byte left in the input
            } else {
                while (count < width && in != inEnd) {
                    bits |= static_cast<uint64_t>(*in++) << count;
                    count += 8;
                }
            }
        }
        if (count < width) {
            outcome = Needs_Input;
            break;
        }
        const uint32_t code = static_cast<uint32_t>(bits) & mask;
        bits >>= width;
        count -= width;

        if (code == kClearCode) {
            width = kMinWidth;
            mask = (1u << kMinWidth) - 1;
            limit = kFirstLimit;
            next = kFirstFreeCode;
            firstCode = true;
            betweenBlocks = false;
            continue;
        }
        if (code == kEndCode) {
            if (!s->continuous) {
                s->phase = 2;
                outcome = Ended;
                break;
            }
            // The rest of the byte is padding; the next block goes on with this dictionary.
            bits >>= count & 7;
            count &= ~7;
            firstCode = true;
            betweenBlocks = true;
            continue;
        }
        betweenBlocks = false;
        // A block's first code names a string already known; later codes may also name the
        // string being defined right now (the next code), never anything beyond it.
        if (code > next || (code == next && firstCode)) {
            outcome = Damaged;
            break;
        }
        // A compressor clears before its table passes 13 bits.
        if (!firstCode && next >= kLastLimit) {
            outcome = Damaged;
            break;
        }
        const bool repeat = code == next;  // the string being defined: previous + its first byte
        const uint32_t length = repeat ? lengths[previous] + 1u : lengths[code];
        if (length - 1u < static_cast<uint32_t>(outEnd - out)) {
            // Straight into the output, last byte first. The walk takes exactly `length`
            // steps, so it stays inside the string's room whatever the table holds.
            uint8_t* p = out + length;
            uint32_t c = code;
            if (repeat) {
                *--p = first;
                c = previous;
            }
            while (p - out > 1) {
                const uint32_t entry = table[c];
                *--p = static_cast<uint8_t>(entry);
                c = entry >> 8;
            }
            *out = static_cast<uint8_t>(c);
            first = *out;
            out += length;
        } else {
            if (repeat) {
                stack[0] = first;
                stackCount = Unwind(table, stack, previous, 1);
            } else {
                stackCount = Unwind(table, stack, code, 0);
            }
            if (stackCount == 0) {
                outcome = Damaged;
                break;
            }
            first = stack[stackCount - 1];
        }
        if (!firstCode) {
            table[next] = previous << 8 | first;
            lengths[next] = static_cast<uint16_t>(lengths[previous] + 1);
            ++next;
        }
        firstCode = false;
        previous = code;
        if (next >= limit && width < kMaxWidth) {
            ++width;
            mask = (1u << width) - 1;
            limit <<= 1;
        }
    }

    if (outcome == Damaged) {
        s->damaged = 1;
        stackCount = 0;
    }
    s->inputPosition = in;
    s->outputPosition = out;
    s->bitBuffer = bits;
    s->bitCount = count;
    s->stackCount = stackCount;
    s->stackPending = stackCount != 0;
    s->codeWidth = width;
    s->codeMask = mask;
    s->widthLimit = limit;
    s->nextCode = next;
    s->firstCode = firstCode;
    s->betweenBlocks = betweenBlocks;
    s->previousCode = static_cast<uint16_t>(previous);
    s->byte = first;
    return outcome;
}

void HandOn(Lzw_State* s) {
    const unsigned count = static_cast<unsigned>(s->outputPosition - s->outputStart);
    s->outputPosition = s->outputStart;
    if (count) s->writeCallback(s->callbackContext, s->outputStart, count);
}

bool IsDecompressor(const Lzw_State* s) { return s && s->direction == 2; }

}  // namespace

int lzw_decompress_init(Lzw_State* s, Lzw_Read_Callback read, Lzw_Write_Callback write, void* context,
                        int continuous) {
    if (!s || !read == !write) return Lzw_Bad_Arguments;
    if (!s->decodeStack) s->decodeStack = static_cast<uint8_t*>(std::malloc(kStackSize));
    if (!lzw_reserve_tables(s, kCodeTableBytes) || !s->decodeStack) return Lzw_Out_Of_Memory;
    std::memset(s->table, 0, kCodeTableBytes);
    uint16_t* const lengths = CodeLengths(s);
    for (uint32_t code = 0; code < 256; ++code) lengths[code] = 1;
    s->direction = 2;
    s->readCallback = read;
    s->writeCallback = write;
    s->callbackContext = context;
    s->continuous = continuous;
    RestartCodes(s);
    s->phase = 1;
    s->bitBuffer = 0;
    s->bitCount = 0;
    s->previousCode = 0;
    s->byte = 0;
    s->stackCount = 0;
    s->stackPending = 0;
    s->betweenBlocks = 0;
    s->damaged = 0;
    s->inputPosition = s->inputEnd = nullptr;
    if (write) {
        s->outputStart = s->outputPosition = s->ioBuffer;
        s->outputEnd = s->ioBuffer + kIoSize;
    } else {
        s->outputStart = s->outputPosition = s->outputEnd = nullptr;
    }
    return Lzw_Ok;
}

int lzw_decompress_write(Lzw_State* s, const void* data, unsigned length) {
    if (!IsDecompressor(s)) return Lzw_Bad_Arguments;
    if (!s->writeCallback) return Lzw_Wrong_Mode;
    s->inputPosition = static_cast<const uint8_t*>(data);
    s->inputEnd = s->inputPosition + length;
    Decode_Outcome outcome;
    while ((outcome = DecodeRun(s)) == Output_Full) HandOn(s);
    s->inputPosition = s->inputEnd = nullptr;
    return outcome == Damaged ? Lzw_Damaged_Input : Lzw_Ok;
}

int lzw_decompress_flush(Lzw_State* s) {
    if (!IsDecompressor(s)) return Lzw_Bad_Arguments;
    if (!s->writeCallback) return Lzw_Wrong_Mode;
    if (s->damaged) return Lzw_Damaged_Input;
    HandOn(s);
    return Lzw_Ok;
}

unsigned lzw_decompress_read(Lzw_State* s, void* buffer, unsigned length) {
    if (!IsDecompressor(s) || !s->readCallback) return 0;
    s->outputStart = s->outputPosition = static_cast<uint8_t*>(buffer);
    s->outputEnd = s->outputStart + length;
    while (DecodeRun(s) == Needs_Input) {
        const unsigned count = s->readCallback(s->callbackContext, s->ioBuffer, kIoSize);
        if (count == 0) {
            // The input may end only between blocks, after an end code and its padding.
            if (!s->betweenBlocks || s->bitCount != 0) s->damaged = 1;
            break;
        }
        s->inputPosition = s->ioBuffer;
        s->inputEnd = s->ioBuffer + (count < kIoSize ? count : kIoSize);
    }
    unsigned produced = static_cast<unsigned>(s->outputPosition - s->outputStart);
    if (s->damaged) produced = 0;
    s->outputStart = s->outputPosition = s->outputEnd = nullptr;
    return produced;
}

int lzw_decompress_damaged(const Lzw_State* s) { return s && s->damaged; }
