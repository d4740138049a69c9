// The text form and the dispatch of Request_FileExchange_File. SetResume and VerifyResume
// read the file and live with the file check in the Windows-bound part (xfr_file_check.cpp).
#include "classes/transport/transfer/request_fileexchange_file.h"

#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"

// Kind is 1 from the start, and the resume fields keep their zero defaults until they are set.
Request_FileExchange_File::Request_FileExchange_File(const Fil_File_Status& status, bool replyWanted,
                                                     bool withFolders, int compression)
    : m_kind(1), m_replyWanted(replyWanted), m_withFolders(withFolders), m_compression(compression),
      m_status(status) {}

Request_Base* Request_FileExchange_File::Clone(bool copy) const {
    return copy ? new Request_FileExchange_File(*this) : new Request_FileExchange_File;
}

Request_Base::factoryId Request_FileExchange_File::GetFactoryId() const { return Request_Id::FileExchangeFile; }

// The field order is the wire format: Read takes the fields in this same order, and the base class
// adds its part last.
std::ostream& Request_FileExchange_File::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << m_kind << Stm_OutSeparator << m_replyWanted << Stm_OutSeparator
       << m_withFolders << Stm_OutSeparator << m_compression << Stm_OutSeparator << m_status << Stm_OutSeparator
       << static_cast<unsigned>(m_resumeCheck) << Stm_OutSeparator << m_resumeOffset << Stm_OutSeparator;
    return Request_FileExchange::Write(os);
}

std::istream& Request_FileExchange_File::Read(std::istream& is) {
    // Without a readable version mark nothing further is read and this object keeps its fields.
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    Request_FileExchange_File read(*this);
    // The check is read into a type wider than its 16-bit field so that an oversized number can be
    // seen: 65535 is kept, while 65536 would become 0 in the cast and fails the stream instead.
    unsigned long check = 0;
    is >> read.m_kind >> Stm_InSeparator >> read.m_replyWanted >> Stm_InSeparator >> read.m_withFolders >>
        Stm_InSeparator >> read.m_compression >> Stm_InSeparator;
    Fil_ReadFileStatus(is, read.m_status, MaxNameLength) >> Stm_InSeparator >> check >> Stm_InSeparator >>
        read.m_resumeOffset >> Stm_InSeparator;
    if (check > 0xFFFF) is.setstate(std::ios_base::failbit);
    read.m_resumeCheck = static_cast<WORD>(check);
    read.Request_FileExchange::Read(is);
    // Reached with a failed stream as well; the fields read so far then go away with the copy.
    if (is) *this = read;
    return is;
}

bool Request_FileExchange_File::Run() {
    GetFileExchangeDeployer()->OnFile(*this);
    return true;
}
