/*
 * Gives one dialog class two lifetimes, chosen by m_modal, which is true only while DoModal runs.
 * In that state OK, Cancel and the end of the window go to CDialog; otherwise they destroy the
 * window, and PostNcDestroy then deletes the object. Messages pass through the validation filter
 * before normal routing.
 */
#include "classes/win32/gui/dialogs/gui_dialog.h"

IMPLEMENT_DYNAMIC(Gui_Dialog, CDialog)

BEGIN_MESSAGE_MAP(Gui_Dialog, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

Gui_Dialog::Gui_Dialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_templateId(templateId) {}

Gui_Dialog::~Gui_Dialog() = default;

INT_PTR Gui_Dialog::DoModal() {
    m_modal = true;
    const INT_PTR result = CDialog::DoModal();
    // Cleared only after the modal loop, so PostNcDestroy still sees a modal dialog and does not
    // delete the caller's object.
    m_modal = false;
    return result;
}

bool Gui_Dialog::hasInvalidControl() { return Gui_Dialog_Validation::hasInvalidControl(this); }

bool Gui_Dialog::onHelpRequest(HELPINFO* helpInfo) {
    if (!helpInfo || helpInfo->iContextType != HELPINFO_WINDOW) return false;
    WinHelp(helpInfo->dwContextId, HELP_CONTEXTPOPUP);
    return true;
}

bool Gui_Dialog::createModeless(bool show) {
    if (!Create(m_templateId, m_pParentWnd)) return false;
    if (show) ShowWindow(SW_SHOWNORMAL);
    return true;
}

BOOL Gui_Dialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Gui_Dialog::OnOK() {
    if (hasInvalidControl()) return;
    if (m_modal) {
        CDialog::OnOK();
        return;
    }
    // A refused value keeps the dialog open. DestroyWindow ends in delete this, so no member may
    // be touched after it.
    if (UpdateData(TRUE)) DestroyWindow();
}

void Gui_Dialog::OnCancel() {
    if (m_modal) {
        CDialog::OnCancel();
        return;
    }
    DestroyWindow();
}

void Gui_Dialog::PostNcDestroy() {
    if (m_modal) {
        CDialog::PostNcDestroy();
        return;
    }
    delete this;
}

LRESULT Gui_Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (filterMessage(this, message, wParam, lParam)) return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL Gui_Dialog::OnHelpInfo(HELPINFO* helpInfo) {
    if (onHelpRequest(helpInfo)) return TRUE;
    return CDialog::OnHelpInfo(helpInfo);
}
