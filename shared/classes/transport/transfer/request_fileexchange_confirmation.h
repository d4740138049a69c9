// Request_FileExchange_Confirmation (factory id 503): the receiver's outcome for a file,
// sent in answer to an end block with tag 3: 3 when the file was written whole (or the
// receiver's copy was identical and nothing was written), 11 or 12 when it was refused, or
// the code with which it ended; the detail text is the virus name of a status 13. The
// receiver takes no Confirmation.
//
// A reader accepts a detail text of at most 259 characters: a longer one fails the stream
// before it is read.
//
// On a link channel, status 3 and the text "ok" with id 77 (then the marker):
//     503 ,< 1 >3 ,(2 ,0 ,ok) ,77)
#pragma once

#include "classes/transport/transfer/request_fileexchange.h"

class Request_FileExchange_Confirmation : public Request_FileExchange {
public:
    Request_FileExchange_Confirmation() = default;
    Request_FileExchange_Confirmation(int status, const CString& detail) : m_status(status), m_detail(detail) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    factoryId GetFactoryId() const override;
    // Hands itself to the side that read it (OnConfirmation).
    bool Run() override;

    int GetStatus() const { return m_status; }
    const CString& GetDetail() const { return m_detail; }

private:
    int m_status = 0;
    CString m_detail;
};
