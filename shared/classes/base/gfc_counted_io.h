// The counted pieces of the binary text forms: 4-byte little-endian integers and runs of
// bytes whose length came from the stream itself. A length read from a file or a peer is not
// trusted: the run is read in bounded pieces, so memory grows with the bytes that actually
// arrive, and a length beyond the reader's limit fails the stream before anything is read.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

// Writes the value as 4 bytes, least significant first.
void Gfc_WriteInt32(std::ostream& os, std::int32_t value);
// Reads 4 bytes, least significant first. A short read fails the stream (failbit) and
// leaves value as it was.
bool Gfc_ReadInt32(std::istream& is, std::int32_t& value);

// The same for 2-byte values.
void Gfc_WriteInt16(std::ostream& os, std::uint16_t value);
bool Gfc_ReadInt16(std::istream& is, std::uint16_t& value);

// Reads exactly count bytes. On success they replace out's contents. A count above limit,
// or a stream that ends first, fails the stream (failbit) and leaves out as it was. A count
// of 0 or less reads nothing and empties out.
bool Gfc_ReadCountedBytes(std::istream& is, long count, long limit, std::string& out);
