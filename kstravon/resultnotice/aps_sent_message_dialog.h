// The result notice's dialog: 196 after a failure (the reason, the three choices, "View
// File(s) Not Delivered..." for codes 6 and above), 197 after a success, 198 the list of the
// files not delivered. Ends with OK (the choice taken) or Cancel (the choice left as it was).
#pragma once

#include <afxdlgs.h>

#include "resultnotice/aps_kestravon_sent_message.h"

class Aps_Sent_Message_Dialog : public CDialog {
public:
    Aps_Sent_Message_Dialog(Aps_Kestravon_Sent_Message& message, const Aps_Kestravon_Sent_Message::Figures& figures,
                            CWnd* parent);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    Aps_Kestravon_Sent_Message& m_message;
    Aps_Kestravon_Sent_Message::Figures m_figures;
    int m_choice;
    CString m_title;
    CString m_result;
};

// Shows the notice after a delivery: mails the report when the entry asks for it, shows the
// dialog when it should show, and after OK on a failure applies the choice to the entry's
// queue. The choice taken (the earlier one when the dialog was cancelled or not shown).
int Aps_ShowSentMessage(Aps_Kestravon_Sent_Message& message, const Aps_Instant_Delivery_Settings& delivery,
                        const Aps_Kestravon_Sent_Message::Figures& figures, Aps_Send_Entry_Container& queue,
                        const Aps_Kestravon_Sent_Message::Mail_Sender& send, CWnd* parent);
