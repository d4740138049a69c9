/*
 * Turns a transfer report into text and back, and delivers a received one to the target. Read and
 * Write list the four fields in the same order, so a change to one needs the same change in the
 * other.
 */
#include "classes/transport/transfer/request_fileexchange_status.h"

#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"

Request_Base* Request_FileExchange_Status::Clone(bool copy) const {
    return copy ? new Request_FileExchange_Status(*this) : new Request_FileExchange_Status;
}

Request_Base::factoryId Request_FileExchange_Status::GetFactoryId() const { return Request_Id::FileExchangeStatus; }

std::ostream& Request_FileExchange_Status::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << m_phase << Stm_OutSeparator << m_status << Stm_OutSeparator << m_fileCount
       << Stm_OutSeparator << m_totalBytes << Stm_OutSeparator;
    return Request_FileExchange::Write(os);
}

std::istream& Request_FileExchange_Status::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    Request_FileExchange_Status read(*this);
    is >> read.m_phase >> Stm_InSeparator >> read.m_status >> Stm_InSeparator >> read.m_fileCount >>
        Stm_InSeparator >> read.m_totalBytes >> Stm_InSeparator;
    read.Request_FileExchange::Read(is);
    // Copied back only when the fields and the base part were all read, so a cut-off report
    // changes nothing here.
    if (is) *this = read;
    return is;
}

bool Request_FileExchange_Status::Run() {
    GetFileExchangeDeployer()->OnStatus(*this);
    return true;
}
