/*
 * Moves 2- and 4-byte integers and runs of bytes between streams and memory. Shifts build and take
 * apart the integers, so the stream's byte order does not depend on the machine's. The readers
 * work in local storage and hand over a result only once all of it has arrived.
 */
#include "classes/base/gfc_counted_io.h"

#include <algorithm>

namespace {

// Bytes read per step of a counted run: large enough to be cheap, small enough that a
// damaged length costs no more than this before the stream runs dry.
constexpr long kReadStep = 64L * 1024;

}  // namespace

void Gfc_WriteInt32(std::ostream& os, std::int32_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    char bytes[4];
    // 258 goes out as the bytes 2, 1, 0, 0, and -1 as four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    os.write(bytes, 4);
}

bool Gfc_ReadInt32(std::istream& is, std::int32_t& value) {
    unsigned char bytes[4];
    if (!is.read(reinterpret_cast<char*>(bytes), 4)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    std::uint32_t bits = 0;
    // The bytes must be unsigned: a signed one of 0x80 or more would spread its sign over the
    // higher bits.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    value = static_cast<std::int32_t>(bits);
    return true;
}

void Gfc_WriteInt16(std::ostream& os, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    os.write(bytes, 2);
}

bool Gfc_ReadInt16(std::istream& is, std::uint16_t& value) {
    unsigned char bytes[2];
    if (!is.read(reinterpret_cast<char*>(bytes), 2)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool Gfc_ReadCountedBytes(std::istream& is, long count, long limit, std::string& out) {
    // Tested before the count, so that a stream that had already failed does not empty out for a
    // count of 0.
    if (!is) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (count <= 0) {
        out.clear();
        return true;
    }
    if (count > limit) {
        is.setstate(std::ios::failbit);
        return false;
    }
    std::string bytes;
    while (static_cast<long>(bytes.size()) < count) {
        // A count of 150000 is read in steps of 65536, 65536 and 18928 bytes.
        const long step = std::min(kReadStep, count - static_cast<long>(bytes.size()));
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(step));
        if (!is.read(&bytes[at], step)) {
            is.setstate(std::ios::failbit);
            return false;
        }
    }
    out.swap(bytes);
    return true;
}
