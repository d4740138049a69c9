// What every settings record's text form shares: the version check, the truth values and the
// bounded counts. A record reads its fields into a copy of itself and takes the copy only when
// the whole record was read, so a damaged text leaves the record as it was.
//
// Versions: a record of a version this program does not know is refused with Exc_Database
// code 10 (Exc_Db_Unsupported_Schema, "Unsupported schema number."), whose native text names
// the record and the version read; the record is left as it was.
#pragma once

#include <istream>

// Reads the version mark (under the stream's version flag; without it the known version is
// assumed). True when the stream is good and the version is the known one; a version that is
// read whole and differs throws Exc_Database code 10 naming the record class.
bool Aps_ReadKnownVersion(std::istream& is, int known, const char* recordClass);
// Throws the refusal of a version this program does not know: Exc_Database code 10 whose
// native text is "<record class> version <n>".
[[noreturn]] void Aps_ThrowUnknownVersion(const char* recordClass, int version);

// Reads a truth value written as 0 or 1; anything else fails the stream. The value changes
// only on success.
std::istream& Aps_ReadFlag(std::istream& is, bool& value);
std::istream& Aps_ReadFlag(std::istream& is, unsigned char& value);
// Reads a decimal int (Stm_InNumber): nothing skipped, a non-number fails the stream.
std::istream& Aps_ReadInt(std::istream& is, int& value);
// Reads a decimal int that must lie in [lowest, highest]; outside it fails the stream.
std::istream& Aps_ReadIntIn(std::istream& is, int& value, int lowest, int highest);
