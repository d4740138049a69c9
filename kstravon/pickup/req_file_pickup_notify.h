// Req_File_Pickup_Notify (factory id 3): mails the other person that files wait for pickup. A
// delayed task of its own thread (ready at once the first time, then once its 300 seconds have
// passed), kept in the entry's task store until the mail was sent; it needs no connection.
//
// Text form: < 1 >"<entry name>" ,<the delayed task's form>
//
// Prepare takes the entry's mail address for the other person (its delivery settings); none:
// Exc_Application with the bad-address message, and the request is not queued. Run mails
// "Kestravon Files ready for pickup" with the number and size of the queued files, the time and
// the user's name. A bad or unknown recipient is reported and the request removes itself; any
// other mail failure asks whether to try again later (Yes: pending again after its interval);
// no usable mail system leaves Run as Exc_Application with the no-mail message.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <functional>

#include "classes/transport/link/request_task.h"

class Req_File_Pickup_Notify : public Req_Delayed_Task {
public:
    static constexpr int kVersion = 1;
    static constexpr long kIntervalSeconds = 300;
    static constexpr long kMaxNameLength = 255;

    Req_File_Pickup_Notify();
    explicit Req_File_Pickup_Notify(const CString& entryName);

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override;
    factoryId GetFactoryId() const override;
    bool Run() override;

    const CString& GetEntryName() const { return m_entryName; }
    const CString& GetAddress() const { return m_address; }

    // The message text for the figures and the time ("%#m/%#d/%y %#I:%M %p").
    static CString MessageText(int fileCount, const CString& sizeText, const COleDateTime& now, const CString& userName);

    // Sends one mail (Simple MAPI when null); throws as Osc_Mapi does.
    using Mail_Sender = std::function<void(const CString& to, const CString& subject, const CString& text)>;
    static Mail_Sender SetMailSender(Mail_Sender sender);

private:
    CString m_entryName;
    CString m_address;
    CString m_message;
};
