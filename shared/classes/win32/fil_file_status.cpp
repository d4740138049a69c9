// The text form of Fil_File_Status.
#include "classes/win32/fil_file.h"

#include "classes/gfc_date_stream.h"
#include "classes/gfc_string_stream.h"
#include "classes/stm_manip.h"
#include "classes/stm_number.h"

// Writes the six fields in the order in which operator>> reads them back, so a change to one needs
// the same change in the other.
std::ostream& operator<<(std::ostream& os, const Fil_File_Status& status) {
    os << Stm_OutOpen << status.m_created << Stm_OutSeparator << status.m_modified << Stm_OutSeparator
       << status.m_accessed << Stm_OutSeparator << status.m_size << Stm_OutSeparator << status.m_attributes
       << Stm_OutSeparator << status.m_fullName << Stm_OutClose;
    // A stream with unitbuf set expects its output to go out after each operation.
    if (os.flags() & std::ios_base::unitbuf) os.flush();
    return os;
}

std::istream& operator>>(std::istream& is, Fil_File_Status& status) {
    // Read whole or not at all: a damaged text leaves the status as it was.
    Fil_File_Status read(status);
    is >> Stm_InOpen >> read.m_created >> Stm_InSeparator >> read.m_modified >> Stm_InSeparator >>
        read.m_accessed >> Stm_InSeparator >> read.m_size >> Stm_InSeparator >> Stm_InNumber(read.m_attributes) >>
        Stm_InSeparator >> read.m_fullName >> Stm_InClose;
    // One test after the whole chain is enough, because a failed stream stays failed until it is
    // cleared.
    if (!is.fail()) status = read;
    return is;
}
