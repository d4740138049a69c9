/*
 * Carries a block of file data from a pull chain to a push chain. FillFrom loads the block and
 * Write turns it into text; on the other side Read rebuilds it, Run hands it to the target, and
 * WriteTo passes the bytes on.
 */
#include "classes/transport/transfer/request_fileexchange_data.h"

#include <utility>

#include "classes/base/ftr_filter.h"
#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"

Request_Base* Request_FileExchange_Data::Clone(bool copy) const {
    return copy ? new Request_FileExchange_Data(*this) : new Request_FileExchange_Data;
}

Request_Base::factoryId Request_FileExchange_Data::GetFactoryId() const { return Request_Id::FileExchangeData; }

std::ostream& Request_FileExchange_Data::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << m_tag << Stm_OutSeparator << m_data << Stm_OutSeparator;
    return Request_FileExchange::Write(os);
}

std::istream& Request_FileExchange_Data::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    Request_FileExchange_Data read(*this);
    is >> read.m_tag >> Stm_InSeparator;
    Gfc_ReadBuffer(is, read.m_data, MaxBlockBytes) >> Stm_InSeparator;
    read.Request_FileExchange::Read(is);
    // The block read is taken over, not copied again.
    if (is) *this = std::move(read);
    return is;
}

bool Request_FileExchange_Data::Run() {
    GetFileExchangeDeployer()->OnData(*this);
    return true;
}

int Request_FileExchange_Data::FillFrom(Ftr_PullFilter& source) {
    unsigned char* block = m_data.GetBuffer(MaxBlockBytes);
    int filled = 0;
    // The chain may give less than asked, so reading repeats: 3000 bytes and then 1096 make a full
    // block, while 3000 and then 0 give a block of 3000.
    while (filled < MaxBlockBytes) {
        const int n = source.Read(block + filled, MaxBlockBytes - filled);
        if (n <= 0) break;
        filled += n;
    }
    // Cuts the buffer from the 4096 bytes requested to what was read.
    m_data.SetLength(filled);
    return filled;
}

void Request_FileExchange_Data::WriteTo(Ftr_PushFilter& sink) const {
    if (m_data.GetLength() > 0) sink.Write(m_data.GetData(), m_data.GetLength());
}
