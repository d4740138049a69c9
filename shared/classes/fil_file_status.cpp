// The text form of Fil_File_Status.
#include "classes/fil_file_status.h"

#include "classes/gfc_date_stream.h"
#include "classes/gfc_string_stream.h"
#include "classes/stm_manip.h"

// Puts a file status on a stream as one framed record and takes it back in the same field order,
// so both field lists must change together. Reading stores each field straight into the status,
// whose contents therefore count only when the stream is still good afterwards.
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

std::istream& Fil_ReadFileStatus(std::istream& is, Fil_File_Status& status, long maxNameLength) {
    is >> Stm_InOpen >> status.m_created >> Stm_InSeparator >> status.m_modified >> Stm_InSeparator >>
        status.m_accessed >> Stm_InSeparator >> status.m_size >> Stm_InSeparator >> status.m_attributes >>
        Stm_InSeparator;
    return Gfc_ReadString(is, status.m_fullName, maxNameLength) >> Stm_InClose;
}
