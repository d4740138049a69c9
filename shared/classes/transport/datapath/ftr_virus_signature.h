// Ftr_Virus_Signature: one entry of the virus scanner's signature table. Its pattern is the
// result buffer of the rule node (or the plain automaton pattern) that finds it, and the
// table is kept sorted by pattern so that a hit finds its name by binary search.
//
// Stored form, one after the other in the signature file (integers little-endian):
//   pattern: u32 length, the bytes;
//   name:    u32 length in characters, u32 wide flag (non-zero: each character is a UTF-16
//            code unit, low byte first), the characters;
//   u16 value (kept with the entry; the scan does not use it).
#pragma once

#include <afx.h>
#include <cstdint>
#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"

class Utl_Search_Reader;

class Ftr_Virus_Signature {
public:
    // The longest name a signature file may give.
    static constexpr std::uint32_t kLongestName = 1024;

    Ftr_Virus_Signature() = default;
    Ftr_Virus_Signature(const Gfc_Buffer& pattern, const CString& name, std::uint16_t value = 0)
        : pattern(pattern), name(name), value(value) {}

    // Signatures are ordered by pattern alone, as Gfc_Buffer orders bytes.
    bool operator==(const Ftr_Virus_Signature& other) const { return pattern.Compare(other.pattern) == 0; }
    bool operator<(const Ftr_Virus_Signature& other) const { return pattern.Compare(other.pattern) < 0; }
    bool operator>(const Ftr_Virus_Signature& other) const { return pattern.Compare(other.pattern) > 0; }

    // Reads one signature in the stored form; false with the reader's error (the stream
    // failed) when the data end early or a length is out of bounds.
    bool Read(std::istream& is, Utl_Search_Reader& in);
    void Write(std::ostream& os) const;

    Gfc_Buffer pattern;
    CString name;
    std::uint16_t value = 0;
};
