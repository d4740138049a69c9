// The text form of Fil_File_Status.
#include "classes/files/fil_file_status.h"

#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

// Puts a file status on a stream as one framed record and takes it back in the same field order,
// so both field lists must change together.
std::ostream& operator<<(std::ostream& os, const Fil_File_Status& status) {
    os << Stm_OutOpen << status.m_created << Stm_OutSeparator << status.m_modified << Stm_OutSeparator
       << status.m_accessed << Stm_OutSeparator << status.m_size << Stm_OutSeparator << status.m_attributes
       << Stm_OutSeparator << status.m_fullName << Stm_OutClose;
    if (os.flags() & std::ios_base::unitbuf) os.flush();
    return os;
}

std::istream& operator>>(std::istream& is, Fil_File_Status& status) {
    return Fil_ReadFileStatus(is, status, Gfc_MaxStreamStringLength);
}

// Stm_InNumber takes the attributes strictly: a blank or "+" before them, or a value outside int,
// fails the stream.
std::istream& Fil_ReadFileStatus(std::istream& is, Fil_File_Status& status, long maxNameLength) {
    // Read whole or not at all: a damaged text leaves the status as it was.
    Fil_File_Status read(status);
    is >> Stm_InOpen >> read.m_created >> Stm_InSeparator >> read.m_modified >> Stm_InSeparator >>
        read.m_accessed >> Stm_InSeparator >> read.m_size >> Stm_InSeparator >> Stm_InNumber(read.m_attributes) >>
        Stm_InSeparator;
    Gfc_ReadString(is, read.m_fullName, maxNameLength) >> Stm_InClose;
    // Tests fail() and not good(), because reaching the end of the data right after the record is
    // no failure.
    if (!is.fail()) status = read;
    return is;
}
