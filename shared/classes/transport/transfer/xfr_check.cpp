#include "classes/transport/transfer/xfr_check.h"

WORD Xfr_CheckUpdate(WORD check, const void* data, std::size_t length) {
    // Four bits at a time: the low nibble of the byte, then the high one.
    unsigned crc = check;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned b = bytes[i];
        unsigned t = (crc ^ b) & 15;
        crc = (crc >> 4) ^ (t * 0x1081);
        t = (crc ^ (b >> 4)) & 15;
        crc = (crc >> 4) ^ (t * 0x1081);
    }
    return static_cast<WORD>(crc);
}
