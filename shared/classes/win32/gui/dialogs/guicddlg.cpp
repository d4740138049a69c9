/*
 * A dialog that forwards its life cycle to one record: set-up, field exchange, commands, messages,
 * OK and help. OnInitDialog makes the dialog the record's host and keeps the earlier host, which
 * DoModal or ReleaseRecord puts back. The record pointer may be null throughout, and the dialog
 * then behaves as a plain one.
 */
#include "classes/win32/gui/dialogs/guicddlg.h"

#include "classes/base/exc_logic.h"

IMPLEMENT_DYNAMIC(Gui_Contained_Dialog, Gui_Dialog)

BEGIN_MESSAGE_MAP(Gui_Contained_Dialog, Gui_Dialog)
    ON_COMMAND(IDHELP, onHelp)
END_MESSAGE_MAP()

Gui_Contained_Dialog::Gui_Contained_Dialog(Gui_Dialog_Interface* record, CWnd* parent, bool owns)
    : Gui_Contained_Dialog(record, record ? record->getTemplateId() : 0, parent, owns) {}

Gui_Contained_Dialog::Gui_Contained_Dialog(Gui_Dialog_Interface* record, UINT templateId, CWnd* parent, bool owns)
    : Gui_Dialog(templateId, parent), m_record(record), m_ownsRecord(owns) {}

Gui_Contained_Dialog::~Gui_Contained_Dialog() { ReleaseRecord(); }

// The previous host is restored before the record is deleted, since that call needs it alive.
// Clearing the pointer makes a second call harmless, as when PostNcDestroy has released the record
// and the destructor follows.
void Gui_Contained_Dialog::ReleaseRecord() {
    if (!m_record) return;
    if (m_hosting) m_record->setHosting(m_previousHosting);
    m_hosting = false;
    if (m_ownsRecord) delete m_record;
    m_record = nullptr;
}

INT_PTR Gui_Contained_Dialog::DoModal() {
    const INT_PTR result = Gui_Dialog::DoModal();
    // The record may be gone by now, hence the test; clearing m_hosting keeps ReleaseRecord from
    // restoring the host a second time.
    if (m_record && m_hosting) m_record->setHosting(m_previousHosting);
    m_hosting = false;
    return result;
}

bool Gui_Contained_Dialog::createModeless() { return Gui_Dialog::createModeless(true); }

void Gui_Contained_Dialog::onHelp() {
    // A topic id of 0 means the record has none, and the help's contents open instead.
    const UINT context = m_record ? m_record->getHelpContextId() : 0;
    const UINT command = context != 0 ? HELP_CONTEXT : HELP_FINDER;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, command);
    else
        WinHelp(context, command);
}

bool Gui_Contained_Dialog::verify(UINT controlId) { return !m_record || m_record->onMessage(this, controlId) != FALSE; }

BOOL Gui_Contained_Dialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The record's answer is not used, so the dialog handles the command too; in OnWndMsg, by
    // contrast, a true answer stops the message.
    if (m_record) m_record->onCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL Gui_Contained_Dialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (m_record && m_record->onWindowMessage(message, wParam, lParam, pResult)) return TRUE;
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL Gui_Contained_Dialog::OnInitDialog() {
    if (m_record) {
        const Gui_Dialog_Interface::Hosting previous = m_record->setHost(this);
        // A record shown again by the same dialog keeps the host it had before the first time.
        if (!m_hosting) m_previousHosting = previous;
        m_hosting = true;
        // This comes before CDialog::OnInitDialog, which runs the first data exchange, so the
        // record can prepare the values that the controls are then loaded with.
        m_record->initDialog(this);
    }
    return CDialog::OnInitDialog();
}

void Gui_Contained_Dialog::DoDataExchange(CDataExchange* dx) {
    if (!dx) EXC_THROW(new Exc_Bad_Parameter("Gui_Contained_Dialog", "DoDataExchange", "pDX", "cannot be null."));
    if (!m_record) return;
    // The host returned here is dropped on purpose: m_previousHosting must keep the one from
    // before the dialog opened.
    m_record->setHost(this);
    m_record->doDataExchange(this, dx);
}

void Gui_Contained_Dialog::OnOK() {
    if (m_record) m_record->onOK();
    Gui_Dialog::OnOK();
}

void Gui_Contained_Dialog::PostNcDestroy() {
    // A modeless dialog goes with its window, the record (when owned) first.
    if (!isModal()) ReleaseRecord();
    Gui_Dialog::PostNcDestroy();
}
