#include "resultnotice/aps_sent_message_dialog.h"

#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_sent_message_ids.h"
#include "settings/aps_instant_delivery_settings.h"

Aps_Sent_Message_Dialog::Aps_Sent_Message_Dialog(Aps_Kestravon_Sent_Message& message,
                                                 const Aps_Kestravon_Sent_Message::Figures& figures, CWnd* parent)
    : CDialog(Aps_Kestravon_Sent_Message::DialogFor(message.getResultCode()), parent),
      m_message(message),
      m_figures(figures),
      m_choice(message.getChoice()) {
    Aps_Kestravon_Sent_Message::BuildTexts(message.getResultCode(), figures, m_title, m_result);
}

BOOL Aps_Sent_Message_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const int code = m_message.getResultCode();
    if (code != Aps_Kestravon_Sent_Message::Delivered && code != Aps_Kestravon_Sent_Message::Undelivered) {
        if (CWnd* view = GetDlgItem(IDC_SENT_VIEW_FILES))
            view->ShowWindow(Aps_Kestravon_Sent_Message::ShowsViewFiles(code) ? SW_SHOW : SW_HIDE);
    }
    return TRUE;
}

void Aps_Sent_Message_Dialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const int code = m_message.getResultCode();
    DDX_Text(pDX, IDC_SENT_TITLE, m_title);
    if (code == Aps_Kestravon_Sent_Message::Delivered) {
        DDX_Text(pDX, IDC_SENT_RESULT, m_result);
    } else if (code != Aps_Kestravon_Sent_Message::Undelivered) {
        DDX_Text(pDX, IDC_SENT_REASON, m_result);
        DDX_Radio(pDX, IDC_SENT_CHOICE, m_choice);
        if (pDX->m_bSaveAndValidate) m_message.setChoice(m_choice);
    }
}

int Aps_ShowSentMessage(Aps_Kestravon_Sent_Message& message, const Aps_Instant_Delivery_Settings& delivery,
                        const Aps_Kestravon_Sent_Message::Figures& figures, Aps_Send_Entry_Container& queue,
                        const Aps_Kestravon_Sent_Message::Mail_Sender& send, CWnd* parent) {
    const int code = message.getResultCode();
    if (!Aps_Kestravon_Sent_Message::MailIfAsked(code, delivery, figures, send, parent ? parent->GetSafeHwnd() : nullptr))
        return message.getChoice();
    const int before = message.getChoice();
    Aps_Sent_Message_Dialog dialog(message, figures, parent);
    if (dialog.DoModal() != IDOK) {
        message.setChoice(before);
        return before;
    }
    if (code != Aps_Kestravon_Sent_Message::Delivered && code != Aps_Kestravon_Sent_Message::Undelivered)
        Aps_Kestravon_Sent_Message::ApplyChoice(queue, message.getChoice());
    return message.getChoice();
}
