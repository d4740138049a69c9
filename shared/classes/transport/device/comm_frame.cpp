#include "classes/transport/device/comm_frame.h"

namespace Comm_Frame {

namespace {

// One nibble of the reflected CCITT polynomial (0x8408) at a time: each step folds the low
// four bits out with the factor 0x1081.
inline WORD CrcNibble(WORD crc, unsigned nibble) {
    const unsigned c = (crc ^ nibble) & 15u;
    return static_cast<WORD>((crc >> 4) ^ (c * 0x1081u));
}

inline WORD CrcByte(WORD crc, BYTE b) {
    crc = CrcNibble(crc, b);
    return CrcNibble(crc, static_cast<unsigned>(b >> 4));
}

// Writes the byte escaped at out and returns the position after it.
inline BYTE* PutEscaped(BYTE* out, BYTE b) {
    switch (b) {
    case 0x11:
    case 0x13:
        *out++ = kEscape;
        *out++ = static_cast<BYTE>(b + 0x20);
        return out;
    case 0x91:
    case 0x93:
        *out++ = kEscape;
        *out++ = static_cast<BYTE>(b - 0x40);
        return out;
    case kEscape:
        *out++ = kEscape;
        *out++ = kEscapedTilde;
        return out;
    default:
        *out++ = b;
        return out;
    }
}

}  // namespace

WORD Crc16(WORD crc, const BYTE* data, int length) {
    for (int i = 0; i < length; ++i) crc = CrcByte(crc, data[i]);
    return crc;
}

WORD FrameCrc(DWORD sequence, const BYTE* data, int length, BYTE type) {
    const BYTE low = static_cast<BYTE>(sequence & 0xFF);
    WORD crc = kCrcInitial;
    for (int i = 0; i < 4; ++i) crc = CrcByte(crc, low);
    crc = Crc16(crc, data, length);
    return CrcByte(crc, type);
}

bool NeedsEscape(BYTE byte) { return byte == 0x11 || byte == 0x13 || byte == 0x91 || byte == 0x93 || byte == kEscape; }

BYTE Unescape(BYTE afterEscape) {
    if (afterEscape >= 0x20 && afterEscape <= 0x3F) return static_cast<BYTE>(afterEscape - 0x20);
    if (afterEscape >= 0x40 && afterEscape <= 0x5F) return static_cast<BYTE>(afterEscape + 0x40);
    switch (afterEscape) {
    case 'y': return 0x7F;
    case 'z': return 0xFF;
    case kAckType: return kAckType;
    case kEscapedTilde: return kEscape;
    case kDataType: return kDataType;
    default: return 0x00;
    }
}

void AppendFrame(Gfc_Buffer& out, DWORD sequence, const BYTE* data, int length, WORD crc, BYTE type) {
    const int start = out.GetLength();
    // Room for every byte escaped: the buffer grows exactly, so one reservation per frame.
    BYTE* const base = out.GetBuffer(start + 2 * (4 + length + 2) + 2);
    BYTE* p = base + start;
    for (int i = 0; i < 4; ++i) p = PutEscaped(p, static_cast<BYTE>(sequence >> (8 * i)));
    for (int i = 0; i < length; ++i) p = PutEscaped(p, data[i]);
    p = PutEscaped(p, static_cast<BYTE>(crc & 0xFF));
    p = PutEscaped(p, static_cast<BYTE>(crc >> 8));
    *p++ = kEscape;
    *p++ = type;
    out.SetLength(static_cast<int>(p - base));
}

}  // namespace Comm_Frame
