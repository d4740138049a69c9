/*
 * Shows a delivery's result in a dialog on a thread of its own, so the sender goes on without
 * waiting for the user. Aps_FxNotice_ShowPopup makes the dialog object and hands it to the new
 * thread, where RunPopup owns it and deletes it after the dialog closes. The fields are filled in
 * initDialog, before the base class's own step.
 */
#include "notification/aps_fxnotice_popup.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/win32/gui/dialogs/guicddlg.h"
#include "notification/aps_notification_ids.h"

namespace {

// An id that the chosen template lacks makes the call fail without effect, so initDialog need not
// ask which form is shown.
void SetText(CWnd* host, UINT id, const CString& text) { ::SetDlgItemTextA(host->GetSafeHwnd(), id, text); }

CString CountText(int count) {
    CString text;
    text.Format("%u", static_cast<unsigned>(count));
    return text;
}

DWORD WINAPI RunPopup(LPVOID parameter) {
    // Takes ownership first, so the object is deleted even when the dialog throws.
    std::unique_ptr<Aps_FxNotice_Dialog> record(static_cast<Aps_FxNotice_Dialog*>(parameter));
    try {
        Gui_Contained_Dialog dialog(record.get(), nullptr, false);
        dialog.DoModal();
    } catch (CException* e) {
        EXC_END(e);
    }
    return 0;
}

}  // namespace

Aps_FxNotice_Dialog::Aps_FxNotice_Dialog(const Aps_FileExchange_Notification& record, const CString& entryName,
                                         const COleDateTime& shown)
    : m_record(record), m_entryName(entryName), m_shown(shown) {}

UINT Aps_FxNotice_Dialog::getTemplateId() { return m_record.GetDialogTemplate(); }

BOOL Aps_FxNotice_Dialog::initDialog(CWnd* host) {
    CString caption;
    host->GetWindowText(caption);
    // The template's caption carries the "%1" that the entry's name replaces.
    host->SetWindowText(Aps_FxNotice_Fill(caption, m_entryName));
    Aps_FileExchange_Notification& r = m_record;  // the size texts are made in the record
    SetText(host, IDC_APS_FX_WHEN, m_shown.Format());
    SetText(host, IDC_APS_FX_SCHEDULED_COUNT, CountText(r.GetScheduledCount()));
    SetText(host, IDC_APS_FX_SCHEDULED_SIZE, r.ScheduledSizeText());
    SetText(host, IDC_APS_FX_DELIVERED_COUNT, CountText(r.GetDeliveredCount()));
    SetText(host, IDC_APS_FX_DELIVERED_SIZE, r.DeliveredSizeText());
    SetText(host, IDC_APS_FX_REFUSED_COUNT, CountText(r.GetRefusedCount()));
    SetText(host, IDC_APS_FX_REFUSED_SIZE, r.RefusedSizeText());
    SetText(host, IDC_APS_FX_ERROR_COUNT, CountText(r.GetErrorCount()));
    SetText(host, IDC_APS_FX_ERROR_SIZE, r.ErrorSizeText());
    SetText(host, IDC_APS_FX_UNSENT_LABEL, r.UnsentLabel());
    SetText(host, IDC_APS_FX_UNSENT_COUNT, CountText(r.GetUnsentCount()));
    SetText(host, IDC_APS_FX_UNSENT_SIZE, r.UnsentSizeText());
    return Gui_Dialog_Interface::initDialog(host);
}

bool Aps_FxNotice_ShowPopup(const Aps_FileExchange_Notification& record, const CString& entryName) {
    auto* dialog = new Aps_FxNotice_Dialog(record, entryName, COleDateTime::GetCurrentTime());
    HANDLE thread = ::CreateThread(nullptr, 0, &RunPopup, dialog, 0, nullptr);
    if (!thread) {
        // No thread took the object over, so it is still ours to delete.
        delete dialog;
        return false;
    }
    ::CloseHandle(thread);
    // Closing the handle does not end the thread; true means that it was started, not that the
    // dialog appeared.
    return true;
}
