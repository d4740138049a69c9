/*
 * Supplies the version check and the number readers on which record classes build their Read.
 * Damaged or out-of-range text is reported through the stream's state, while a version that was
 * read whole but is not the known one is thrown as an exception.
 */
#include "settings/aps_record_io.h"

#include <afx.h>

#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

bool Aps_ReadKnownVersion(std::istream& is, int known, const char* recordClass) {
    int version = known;
    is >> Stm_InVersion(version);
    // Tested before the comparison, so damaged text ends as a failed stream and not as an unknown
    // version.
    if (!is) return false;
    if (version != known) Aps_ThrowUnknownVersion(recordClass, version);
    return true;
}

void Aps_ThrowUnknownVersion(const char* recordClass, int version) {
    CString native;
    native.Format("%s version %d", recordClass, version);
    EXC_THROW(new Exc_Database(Exc_Db_Unsupported_Schema, Exc_Database::GetErrorText(Exc_Db_Unsupported_Schema),
                               native));
}

std::istream& Aps_ReadFlag(std::istream& is, bool& value) {
    int read = 0;
    // The condition sees the stream after the range check: a 2 is a valid number but sets failbit,
    // and value keeps what it had.
    if (Aps_ReadIntIn(is, read, 0, 1)) value = read != 0;
    return is;
}

std::istream& Aps_ReadFlag(std::istream& is, unsigned char& value) {
    int read = 0;
    if (Aps_ReadIntIn(is, read, 0, 1)) value = static_cast<unsigned char>(read);
    return is;
}

std::istream& Aps_ReadInt(std::istream& is, int& value) { return is >> Stm_InNumber(value); }

std::istream& Aps_ReadIntIn(std::istream& is, int& value, int lowest, int highest) {
    int read = 0;
    if (!(is >> Stm_InNumber(read))) return is;
    if (read < lowest || read > highest) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    value = read;
    return is;
}
