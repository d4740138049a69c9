// The manipulators that write and require the punctuation of every text form: version
// markers, parentheses, separators, line ends, label ends, label columns and the
// resynchronisation marker. Each acts only when its own flag is set in the stream's flags
// (Stm_Ios_List) and Stm_Flag_Raw is clear; otherwise it reads and writes nothing.
//
// Readers require exact characters: nothing skips white space, so the text between fields
// must be exactly what the writer put there. A mismatch sets failbit (and badbit on a stream
// without a buffer) and never throws; callers test the state after a whole record.
#pragma once

#include <ios>
#include <istream>
#include <ostream>

#include "classes/base/stm_flags.h"
#include "classes/base/stm_manip_object.h"

// "(" / requires "(" (Stm_Flag_Delimiters).
std::ostream& Stm_OutOpen(std::ostream& os);
std::istream& Stm_InOpen(std::istream& is);
// ")" / requires ")" (Stm_Flag_Delimiters).
std::ostream& Stm_OutClose(std::ostream& os);
std::istream& Stm_InClose(std::istream& is);
// " ," (blank, comma) / requires blank then comma (Stm_Flag_Delimiters).
std::ostream& Stm_OutSeparator(std::ostream& os);
std::istream& Stm_InSeparator(std::istream& is);
// A line end and a flush / requires '\n' (Stm_Flag_Lines).
std::ostream& Stm_OutLineEnd(std::ostream& os);
std::istream& Stm_InLineEnd(std::istream& is);
// ": " / requires ':' then ' ' (Stm_Flag_Labels).
std::ostream& Stm_OutLabelEnd(std::ostream& os);
std::istream& Stm_InLabelEnd(std::istream& is);
// The resynchronisation marker / searches for it (Stm_Flag_Delimiters). The search examines
// at most 49999 characters and stops just after the marker; not finding it sets failbit.
std::ostream& Stm_OutResync(std::ostream& os);
std::istream& Stm_InResync(std::istream& is);

// Does nothing; stands where a manipulator is expected.
std::ios_base& Stm_NoOp(std::ios_base& stream);
// Registers the stream in Stm_Ios_List with the flags 0.
std::ios_base& Stm_Register_Stream(std::ios_base& stream);

// Where a reader that lost its place looks for the next record: 01 02 03 "Resync" FF FE FD 00.
// No byte occurs twice in it.
inline constexpr unsigned char Stm_Resync_Marker[13] = {0x01, 0x02, 0x03, 'R',  'e',  's', 'y',
                                                        'n',  'c',  0xFF, 0xFE, 0xFD, 0x00};

namespace Stm_Detail {
std::ostream& OutVersion(std::ostream& os, int version);
std::istream& InVersion(std::istream& is, int& version);
std::istream& InKnownVersion(std::istream& is, int known);
std::istream& InKnownVersions(std::istream& is, int& version, int oldest, int newest);
std::ostream& OutColumn(std::ostream& os, const char* text, int width);
std::istream& InSkipLine(std::istream& is, std::streamsize count);
std::ios_base& SetStreamMode(std::ios_base& stream, Stm_Flags flags);
}  // namespace Stm_Detail

// Stm_OutVersion(n): "< ", n in decimal, " >" (Stm_Flag_Versioned).
inline constexpr Stm_Manip<std::ostream, int> Stm_OutVersion{&Stm_Detail::OutVersion};
// Stm_InVersion(n): requires "< ", reads a decimal integer into n, requires " >". The caller
// compares the number with the versions it accepts. With the flag clear n keeps its value.
inline constexpr Stm_Manip<std::istream, int&> Stm_InVersion{&Stm_Detail::InVersion};
// Stm_InKnownVersion(known): the opening of a reader that knows one version: Stm_InVersion,
// and a number other than known fails the stream, so that nothing after the mark is read (the
// fields of another version may not even parse). With the flag clear nothing is read and the
// reader goes on as for the known version. A failed stream stays failed and reads nothing.
inline constexpr Stm_Manip<std::istream, int> Stm_InKnownVersion{&Stm_Detail::InKnownVersion};
// Stm_InKnownVersions(version, oldest, newest): the same for a reader that knows the versions
// oldest to newest; the number read goes into version (newest with the flag clear), which
// keeps its value when the stream fails.
inline constexpr Stm_Manip<std::istream, int&, int, int> Stm_InKnownVersions{&Stm_Detail::InKnownVersions};
// Stm_OutColumn(text, width): the text left-justified in a field of the given width (a
// longer text is written whole); the stream's format flags are put back afterwards
// (Stm_Flag_Columns).
inline constexpr Stm_Manip<std::ostream, const char*, int> Stm_OutColumn{&Stm_Detail::OutColumn};
// Stm_InSkipLine(count): skips up to count characters, stopping after a line feed
// (Stm_Flag_Columns). The label in the column is not compared.
inline constexpr Stm_Manip<std::istream, std::streamsize> Stm_InSkipLine{&Stm_Detail::InSkipLine};
// Stm_Set_Stream_Mode(flags): sets the flags of a registered stream; a stream that is not
// registered stays unregistered.
inline constexpr Stm_Manip<std::ios_base, Stm_Flags> Stm_Set_Stream_Mode{&Stm_Detail::SetStreamMode};
