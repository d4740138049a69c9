/*
 * Moves a file's outcome as text and hands it to the target on arrival. Write and Read must keep
 * the same field order, with the base class's part last.
 */
#include "classes/transport/transfer/request_fileexchange_confirmation.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"

// With copy false the caller gets a default object: status 0 and an empty detail.
Request_Base* Request_FileExchange_Confirmation::Clone(bool copy) const {
    return copy ? new Request_FileExchange_Confirmation(*this) : new Request_FileExchange_Confirmation;
}

Request_Base::factoryId Request_FileExchange_Confirmation::GetFactoryId() const {
    return Request_Id::FileExchangeConfirmation;
}

std::ostream& Request_FileExchange_Confirmation::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << m_status << Stm_OutSeparator << m_detail << Stm_OutSeparator;
    return Request_FileExchange::Write(os);
}

std::istream& Request_FileExchange_Confirmation::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    // Reading goes into a copy, so a stream that fails partway leaves this object as it was.
    Request_FileExchange_Confirmation read(*this);
    is >> read.m_status >> Stm_InSeparator;
    Gfc_ReadString(is, read.m_detail, MaxNameLength) >> Stm_InSeparator;
    read.Request_FileExchange::Read(is);
    if (is) *this = read;
    return is;
}

bool Request_FileExchange_Confirmation::Run() {
    GetFileExchangeDeployer()->OnConfirmation(*this);
    return true;
}
