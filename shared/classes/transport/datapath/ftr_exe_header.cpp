/*
 * Collects the start of a file and works out its entry offset, deciding only when certain byte
 * counts are reached: 2, 6, 10 and m_needed. m_needed starts at 64 and grows when the header
 * points further on. Reset must come first, since a new object is not checking and Step then
 * ignores its bytes. An entry reported early may be replaced by a later one.
 */
#include "classes/transport/datapath/ftr_exe_header.h"

namespace {

// Little-endian: bytes 0x34 0x12 give 0x1234. The caller makes sure that the bytes are there.
std::uint32_t U16At(const unsigned char* h, std::uint32_t at) { return h[at] | (h[at + 1] << 8); }

std::uint32_t U32At(const unsigned char* h, std::uint32_t at) {
    // The top byte is cast first because, as an int, a value of 0x80 or more would be shifted into
    // the sign bit.
    return h[at] | (h[at + 1] << 8) | (h[at + 2] << 16) | (static_cast<std::uint32_t>(h[at + 3]) << 24);
}

}  // namespace

void Ftr_Executable_Header::Reset() {
    m_checking = true;
    m_needed = kFirstNeededLength;
    m_bytes.clear();
}

Ftr_Executable_Header::Kind Ftr_Executable_Header::Classify(const unsigned char* h, std::uint32_t n,
                                                            std::uint32_t& needed) {
    if (n >= 2 && h[0] == 'M' && h[1] == 'Z') {
        if (n < kFirstNeededLength) return kOldExecutable;
        // The offset fills bytes 60 to 63, which is why 64 bytes are needed first.
        const std::uint32_t offset = U32At(h, 60);
        // No further header, or one further away than any real program puts it.
        if (offset < 1 || offset > kLargestHeaderOffset) return kOldExecutable;
        // The signature's four bytes must all have arrived before they are looked at.
        if (offset + 4 > n) {
            // With the offset at 128 this asks for 132 bytes; until they arrive the file counts as
            // an old executable.
            needed = offset + 4;
            return kOldExecutable;
        }
        if (h[offset] == 'N' && h[offset + 1] == 'E') return kNewExecutable;
        if (h[offset] == 'L' && h[offset + 1] == 'E') return kLinearExecutable;
        if (h[offset] == 'P' && h[offset + 1] == 'E' && h[offset + 2] == 0 && h[offset + 3] == 0)
            return kPortableExecutable;
        return kOldExecutable;
    }
    if (n >= 2 && h[0] == 'Z' && h[1] == 'M') return kOldExecutable;
    if (n >= 1 && (h[0] == 0xE8 || h[0] == 0xE9)) return kJumpOrCallFirst;
    if (n >= 2 && h[0] == 0xFF && h[1] == 0xFF) return kDeviceDriver;
    return kNotExecutable;
}

bool Ftr_Executable_Header::Step(unsigned char c, std::uint32_t& entry) {
    if (!m_checking) return false;
    m_bytes.push_back(c);
    const std::uint32_t n = static_cast<std::uint32_t>(m_bytes.size());
    const unsigned char* h = m_bytes.data();
    std::uint32_t needed = m_needed;
    // Two bytes are enough to drop a file that is no executable. The others start with entry 0
    // too, but stay under check.
    if (n == 2) {
        entry = 0;
        if (Classify(h, n, needed) == kNotExecutable) m_checking = false;
        return true;
    }
    if (n == 6 && Classify(h, n, needed) == kJumpOrCallFirst) {
        entry = U16At(h, 1);
        m_checking = false;
        return true;
    }
    // The entry is in bytes 8 and 9, so the tenth byte completes it.
    if (n == 10 && Classify(h, n, needed) == kDeviceDriver) {
        entry = U16At(h, 8);
        m_checking = false;
        return true;
    }
    if (n != m_needed) return false;

    // The header offset of a new executable: Classify has checked it against the limit.
    const std::uint32_t offset = n >= kFirstNeededLength ? U32At(h, 60) : 0;
    // Where the entry lies in the new header, and how many bytes that needs.
    std::uint32_t entryAt = 0;
    std::uint32_t headerLength = 0;
    switch (Classify(h, n, needed)) {
    case kOldExecutable:
        // With 4 at byte 8 and 16 at byte 22 the entry is 4 x 16 + 16 = 80. If Classify asked for
        // more bytes, this is provisional and checking goes on; if the signature then proves
        // unknown, the same entry is reported again and checking ends.
        entry = U16At(h, 8) * 16 + U16At(h, 22);
        m_needed = needed;
        if (m_needed <= n) m_checking = false;
        return true;
    case kNewExecutable:
        entryAt = 20;
        headerLength = 69;
        break;
    case kLinearExecutable:
        entryAt = 28;
        headerLength = 201;
        break;
    case kPortableExecutable:
        entryAt = 40;
        headerLength = 249;
        break;
    default:
        m_checking = false;
        return false;
    }
    // A PE header at 128 needs 128 + 249 = 377 bytes. Step waits for them, then reads the entry at
    // 168.
    if (n < offset + headerLength) {
        m_needed = offset + headerLength;
        return false;
    }
    entry = U32At(h, offset + entryAt);
    m_checking = false;
    return true;
}
