// Sizes, codes and the table memory the LZW engine's compressor and decompressor share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lzw_Limits {

const unsigned kIoSize = 1000;    // bytes of the io buffer
const unsigned kStackSize = 8192; // bytes of the decode stack
const uint32_t kClearCode = 256;
const uint32_t kEndCode = 257;
const uint32_t kFirstFreeCode = 258;
const int kMinWidth = 9;
const int kMaxWidth = 13;
const uint32_t kFirstLimit = 512;
const uint32_t kLastLimit = 8192;

// The compressor's dictionary: an open-addressed hash of 65,536 two-byte slots, each holding a
// code (0: empty), and beside it the key of every code, indexed by code. A full dictionary of
// up to 8,192 codes fills an eighth of the slots, so a search rarely probes twice; both arrays
// together (160 KB) stay in the processor's near caches, and a clear empties only the slots.
const int kHashBits = 16;
const uint32_t kHashSlots = 1u << kHashBits;
const std::size_t kHashBytes = sizeof(uint16_t) * kHashSlots;
const std::size_t kDictionaryBytes = kHashBytes + sizeof(uint32_t) * (kLastLimit + 1);

// The decompressor's code table: 8,192 entries of 4 bytes, and after it the length of each
// code's string (2 bytes a code), so that a string that fits the output is written there
// directly, last byte first, without passing the decode stack.
const std::size_t kCodeEntriesBytes = sizeof(uint32_t) * kLastLimit;
const std::size_t kCodeTableBytes = kCodeEntriesBytes + sizeof(uint16_t) * kLastLimit;

}  // namespace Lzw_Limits

struct Lzw_State;

// Makes the state's table at least `bytes` long (a smaller one, left by the other direction,
// is replaced) and its io buffer; false when memory is short.
bool lzw_reserve_tables(Lzw_State* state, std::size_t bytes);
