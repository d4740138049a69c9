// The format flags of a stream: one 32-bit word per stream, kept in Stm_Ios_List, that
// decides which punctuation the stream manipulators write and require. The same
// serialising code thus gives a delimited, versioned text on a link channel and something
// plainer elsewhere.
#pragma once

#include <cstdint>

using Stm_Flags = std::uint32_t;

// Stm_OutColumn writes fixed-width label columns; Stm_InSkipLine skips them on input.
constexpr Stm_Flags Stm_Flag_Columns = 0x001;
// ": " after a label.
constexpr Stm_Flags Stm_Flag_Labels = 0x002;
// "(", ")", " ," and the resynchronisation marker.
constexpr Stm_Flags Stm_Flag_Delimiters = 0x004;
// Line ends.
constexpr Stm_Flags Stm_Flag_Lines = 0x008;
// A registry stream: its own manipulators act only then.
constexpr Stm_Flags Stm_Flag_Registry = 0x010;
// A file stream.
constexpr Stm_Flags Stm_Flag_File = 0x020;
// Binary form: switches every manipulator off, whatever else is set.
constexpr Stm_Flags Stm_Flag_Raw = 0x040;
// Version markers "< n >".
constexpr Stm_Flags Stm_Flag_Versioned = 0x080;
// A communications stream.
constexpr Stm_Flags Stm_Flag_Comm = 0x100;

// True when the punctuation selected by mask is to be written or required: its flag is set
// and the stream is not in the binary form.
constexpr bool Stm_Flag_Acts(Stm_Flags flags, Stm_Flags mask) {
    return (flags & mask) != 0 && (flags & Stm_Flag_Raw) == 0;
}
