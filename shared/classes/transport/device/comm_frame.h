// The frame of the packet layer on an unreliable line (the modem's serial line), byte for
// byte. Other copies of the program read and write exactly this.
//
//   escaped( sequence: 4 bytes, low byte first
//            data:     0 to 2048 bytes
//            CRC:      2 bytes, low byte first )
//   '~' type          (raw, never escaped; type '}' data frame, '{' acknowledgement)
//
// The sequence number counts data bytes: it is the stream offset of the frame's first data
// byte (an acknowledgement carries the next offset its sender expects).
//
// Escaping by the sender (only these five bytes):
//   0x11, 0x13  ->  '~', byte + 0x20      (0x31, 0x33)
//   0x91, 0x93  ->  '~', byte - 0x40      (0x51, 0x53)
//   '~' (0x7E)  ->  '~', '|'
// so that the flow-control characters a modem line may act on never appear, and so that
// '~' followed by a type byte always ends a frame. Unescaping of the byte after a '~':
//   0x20-0x3F -> 0x00-0x1F    0x40-0x5F -> 0x80-0x9F    'y' -> 0x7F    'z' -> 0xFF
//   '|' -> '~'                '{' / '}' -> the frame ends (that type)   else -> 0x00
// Any byte other than '~' is taken as it is, so a receiver accepts escaped and raw bytes.
//
// CRC: CRC-16 with the reflected CCITT polynomial, initial 0xFFFF, no final exclusive-or
// (CRC-16/MCRF4XX: "123456789" gives 0x6F91), computed nibble by nibble. It runs over four
// copies of the LOW byte of the sequence number (not the four bytes of the number), then
// the data, then the type byte. Damage to the upper three sequence bytes is therefore not
// seen by the CRC; the receiver and the sender's acknowledgement check make up for it.
#pragma once

#include <afx.h>

#include "classes/base/gfcbuffr.h"

namespace Comm_Frame {

constexpr BYTE kEscape = 0x7E;       // '~'
constexpr BYTE kDataType = 0x7D;     // '}'
constexpr BYTE kAckType = 0x7B;      // '{'
constexpr BYTE kEscapedTilde = 0x7C; // '|'

constexpr int kMaxData = 2048;                  // data bytes in one frame at most
constexpr int kOverhead = 7;                    // sequence, CRC and type, unescaped
constexpr int kMaxUnescaped = kMaxData + kOverhead;
// Longest frame on the line: every byte before the end escaped, then '~' and the type.
constexpr int kMaxEscaped = 2 * (kMaxUnescaped - 1) + 2;

constexpr WORD kCrcInitial = 0xFFFF;

// Runs the CRC over the bytes, starting from crc.
WORD Crc16(WORD crc, const BYTE* data, int length);
// The frame's CRC over its fields (see above).
WORD FrameCrc(DWORD sequence, const BYTE* data, int length, BYTE type);

// The byte needs escaping by a sender.
bool NeedsEscape(BYTE byte);
// What a receiver makes of the byte that follows a '~' (the type byte itself for '{', '}').
BYTE Unescape(BYTE afterEscape);

// Appends the whole frame, escaped, to out.
void AppendFrame(Gfc_Buffer& out, DWORD sequence, const BYTE* data, int length, WORD crc, BYTE type);

}  // namespace Comm_Frame
