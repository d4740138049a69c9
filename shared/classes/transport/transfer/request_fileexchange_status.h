// Request_FileExchange_Status (factory id 500): a report of where a transfer stands.
//   phase 1: the transfer starts (file count and total bytes of the files to send, status 0);
//   phase 2: the totals changed while sending (same fields);
//   phase 3: the end of the transfer, with the reporting side's final status code (count and
//            total 0).
// The sender sends all three; the receiver sends phase 3 when its side ends, unless its
// final status is 6 or 7. The sender accepts only phase 3.
//
// On a link channel, phase 1 of 3 files and 70000 bytes with id 77 (then the marker):
//     500 ,< 1 >1 ,0 ,3 ,(0 ,70000) ,77)
#pragma once

#include "classes/base/gfc_uint64.h"
#include "classes/transport/transfer/request_fileexchange.h"

class Request_FileExchange_Status : public Request_FileExchange {
public:
    enum Phase : int { Start = 1, NewTotals = 2, Stop = 3 };

    Request_FileExchange_Status() = default;
    Request_FileExchange_Status(int phase, int status, int fileCount, const Gfc_uInt64& totalBytes)
        : m_phase(phase), m_status(status), m_fileCount(fileCount), m_totalBytes(totalBytes) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    factoryId GetFactoryId() const override;
    // Hands itself to the side that read it (OnStatus).
    bool Run() override;

    int GetPhase() const { return m_phase; }
    int GetStatus() const { return m_status; }
    int GetFileCount() const { return m_fileCount; }
    const Gfc_uInt64& GetTotalBytes() const { return m_totalBytes; }

private:
    int m_phase = 0;
    int m_status = 0;
    int m_fileCount = 0;
    Gfc_uInt64 m_totalBytes;
};
