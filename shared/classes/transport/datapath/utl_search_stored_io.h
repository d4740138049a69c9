// The pieces of the searches' stored forms: little-endian integers and counted byte runs,
// written and read the same way whatever the stream's format flags.
//
// Utl_Search_Reader reads with a check of every value against its bound: the first thing
// wrong fails the stream and is described in the error text the loader reports.
#pragma once

#include <afx.h>
#include <cstdint>
#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"

void Utl_Search_WriteU16(std::ostream& os, std::uint16_t value);
void Utl_Search_WriteU32(std::ostream& os, std::uint32_t value);
// The length as u32, then the bytes.
void Utl_Search_WriteBytes(std::ostream& os, const Gfc_Buffer& bytes);

class Utl_Search_Reader {
public:
    Utl_Search_Reader(std::istream& is, CString& error) : m_is(is), m_error(error) {}

    // Each reads one value; a stream that ends first fails with "the data end inside <what>".
    bool U16(std::uint16_t& value, const char* what);
    bool U32(std::uint32_t& value, const char* what);
    // A u32 that must not exceed largest; otherwise fails with "<what> <value> is more than
    // <largest>".
    bool Count(std::uint32_t& value, std::uint32_t largest, const char* what);
    // A length (at most largest) and that many bytes.
    bool Bytes(Gfc_Buffer& bytes, std::uint32_t largest, const char* what);

    // Fails the stream with the reason, prefixed by the place set with At; always false.
    bool Refuse(const CString& reason);
    // Fails the stream with badbit: the load was cancelled.
    bool Cancel();
    // Where the reader is, for the texts of its failures ("state 12", "rule node 3").
    void At(const CString& place) { m_place = place; }

private:
    std::istream& m_is;
    CString& m_error;
    CString m_place;
};
