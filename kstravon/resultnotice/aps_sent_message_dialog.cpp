/*
 * Shows the notice of an ended delivery and carries the answer back to the message, the queue and
 * the entry's window. Aps_ShowSentMessage drives it: the mail goes first, the dialog runs modally,
 * and OK lets the choice change the queue before the window follows up. One class serves three
 * templates, so set-up and data exchange branch on the result code. The dialog holds a reference
 * to the message and a plain pointer to the queue, so both must outlive it.
 */
#include "resultnotice/aps_sent_message_dialog.h"

#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_sent_message_ids.h"
#include "settings/aps_instant_delivery_settings.h"

BEGIN_MESSAGE_MAP(Aps_Sent_Message_Dialog, CDialog)
    ON_COMMAND(IDHELP, OnHelp)
    ON_COMMAND(IDC_SENT_VIEW_FILES, OnViewFiles)
END_MESSAGE_MAP()

Aps_Sent_Message_Dialog::Aps_Sent_Message_Dialog(Aps_Kestravon_Sent_Message& message,
                                                 const Aps_Kestravon_Sent_Message::Figures& figures, CWnd* parent,
                                                 Aps_Send_Entry_Container* queue, HICON icon)
    : CDialog(Aps_Kestravon_Sent_Message::DialogFor(message.getResultCode()), parent),
      m_message(message),
      m_figures(figures),
      m_queue(queue),
      m_icon(icon),
      m_choice(message.getChoice()) {
    Aps_Kestravon_Sent_Message::BuildTexts(message.getResultCode(), figures, m_title, m_result);
}

// Defined here, where the list control's type is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
Aps_Sent_Message_Dialog::~Aps_Sent_Message_Dialog() = default;

BOOL Aps_Sent_Message_Dialog::OnInitDialog() {
    const int code = m_message.getResultCode();
    // This must come before CDialog::OnInitDialog, which runs DoDataExchange to fill the controls;
    // the total size and file count would otherwise show empty.
    if (code == Aps_Kestravon_Sent_Message::Undelivered) fillUndeliveredList();
    CDialog::OnInitDialog();
    if (m_icon) SendDlgItemMessage(IDC_SENT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
    if (code != Aps_Kestravon_Sent_Message::Delivered && code != Aps_Kestravon_Sent_Message::Undelivered) {
        if (CWnd* view = GetDlgItem(IDC_SENT_VIEW_FILES))
            view->ShowWindow(Aps_Kestravon_Sent_Message::ShowsViewFiles(code) ? SW_SHOW : SW_HIDE);
    }
    return TRUE;
}

void Aps_Sent_Message_Dialog::fillUndeliveredList() {
    if (!m_queue) return;
    Aps_Send_Entry_Size_Accumulator sizes;
    for (int index = 0; index < m_queue->GetCount(); ++index)
        if (Aps_Send_Entry* record = m_queue->GetAt(index)) sizes(record);
    Utl_File_Size total = sizes.GetTotal();
    m_totalSize = total.GetText();
    m_fileCount.Format("%d", sizes.GetCount());

    // The totals are already set, so they show even when the list control is absent or cannot be
    // subclassed.
    HWND control = ::GetDlgItem(m_hWnd, IDC_SENT_LIST);
    if (!control) return;
    m_list = std::make_unique<Gui_Container_List_Control>();
    if (!m_list->SubclassWindow(control)) {
        m_list.reset();
        return;
    }
    // The files in their details: the one view the list offers here.
    m_list->setViewAllowed(LVS_SMALLICON, false);
    m_list->bindContainer(m_queue);
    m_list->setViewStyle(LVS_REPORT);
}

void Aps_Sent_Message_Dialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const int code = m_message.getResultCode();
    DDX_Text(pDX, IDC_SENT_TITLE, m_title);
    if (code == Aps_Kestravon_Sent_Message::Delivered) {
        DDX_Text(pDX, IDC_SENT_RESULT, m_result);
    } else if (code == Aps_Kestravon_Sent_Message::Undelivered) {
        DDX_Text(pDX, IDC_SENT_TOTAL_SIZE, m_totalSize);
        DDX_Text(pDX, IDC_SENT_FILE_COUNT, m_fileCount);
    } else {
        DDX_Text(pDX, IDC_SENT_REASON, m_result);
        // DDX_Radio numbers the group's buttons from 0 in tab order, so the template's order has
        // to match TryAgain, Retain, Discard.
        DDX_Radio(pDX, IDC_SENT_CHOICE, m_choice);
        // Cancel does not save the controls, so the message gets a new choice only through OK.
        if (pDX->m_bSaveAndValidate) m_message.setChoice(m_choice);
    }
}

void Aps_Sent_Message_Dialog::OnHelp() {
    // The sum wraps for the negative code: -1 gives 0xFFFF, while code 6 gives 0x10006.
    const DWORD topic = kHelpContextBase + static_cast<DWORD>(m_message.getResultCode());
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(topic, HELP_CONTEXT);
    else
        WinHelp(topic, HELP_CONTEXT);
}

void Aps_Sent_Message_Dialog::OnViewFiles() {
    // A message of its own selects the list template and leaves this dialog's code and choice
    // untouched.
    Aps_Kestravon_Sent_Message list(Aps_Kestravon_Sent_Message::Undelivered);
    Aps_Sent_Message_Dialog files(list, m_figures, this, m_queue, m_icon);
    files.DoModal();
}

int Aps_ShowSentMessage(Aps_Kestravon_Sent_Message& message, const Aps_Instant_Delivery_Settings& delivery,
                        const Aps_Kestravon_Sent_Message::Figures& figures, Aps_Send_Entry_Container& queue,
                        const Aps_Kestravon_Sent_Message::Mail_Sender& send, CWnd* parent,
                        Aps_Kestravon_Sent_Message::Window* window, HICON icon) {
    const int code = message.getResultCode();
    // When the settings hide the dialog, the queue and the window are left alone, though a report
    // may have been mailed.
    if (!Aps_Kestravon_Sent_Message::MailIfAsked(code, delivery, figures, send, parent ? parent->GetSafeHwnd() : nullptr))
        return message.getChoice();
    const int before = message.getChoice();
    Aps_Sent_Message_Dialog dialog(message, figures, parent, &queue, icon);
    if (dialog.DoModal() != IDOK) {
        // Any result but IDOK lands here, a dialog that could not be created included.
        message.setChoice(before);
        return before;
    }
    // The queue changes before FollowUp, whose refresh makes the collector read it again.
    if (code != Aps_Kestravon_Sent_Message::Delivered && code != Aps_Kestravon_Sent_Message::Undelivered)
        Aps_Kestravon_Sent_Message::ApplyChoice(queue, message.getChoice());
    // The list of files not delivered only shows them.
    if (window && code != Aps_Kestravon_Sent_Message::Undelivered)
        Aps_Kestravon_Sent_Message::FollowUp(code, message.getChoice(), *window);
    return message.getChoice();
}
