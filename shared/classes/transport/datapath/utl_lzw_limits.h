// Sizes, codes and the table memory the LZW engine's compressor and decompressor share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lzw_Limits {

// Slots of the compressor's hash dictionary: a prime well above the 8,193 codes of 13 bits,
// so that a full dictionary fills less than an eighth of it and a search rarely probes twice.
const int kSlots = 69001;
const std::size_t kDictionaryBytes = sizeof(uint16_t) * 3 * kSlots;
const unsigned kIoSize = 1000;    // bytes of the io buffer
const unsigned kStackSize = 8192; // bytes of the decode stack
const uint32_t kClearCode = 256;
const uint32_t kEndCode = 257;
const uint32_t kFirstFreeCode = 258;
const int kMinWidth = 9;
const int kMaxWidth = 13;
const uint32_t kFirstLimit = 512;
const uint32_t kLastLimit = 8192;

// The decompressor's code table: 8,192 entries of 4 bytes.
const std::size_t kCodeTableBytes = sizeof(uint32_t) * kLastLimit;

}  // namespace Lzw_Limits

struct Lzw_State;

// Makes the state's table at least `bytes` long (a smaller one, left by the other direction,
// is replaced) and its io buffer; false when memory is short.
bool lzw_reserve_tables(Lzw_State* state, std::size_t bytes);
