// Sizes and codes the LZW engine's compressor and decompressor share.
#pragma once

#include <cstdint>

namespace Lzw_Limits {

const int kSlots = 9833;          // slots of the table: a prime above the 8,193 codes of 13 bits
const unsigned kIoSize = 1000;    // bytes of the io buffer
const unsigned kStackSize = 8192; // bytes of the decode stack
const uint32_t kClearCode = 256;
const uint32_t kEndCode = 257;
const uint32_t kFirstFreeCode = 258;
const int kMinWidth = 9;
const int kMaxWidth = 13;
const uint32_t kFirstLimit = 512;
const uint32_t kLastLimit = 8192;

}  // namespace Lzw_Limits
