/*
 * Gives the countdown base its template, counter control and "Retry in %d" text, and writes the
 * caller's reason into the box after the base's own setup.
 */
#include "connection/listen_fail_dlg.h"

#include "connection/cnt_resource_ids.h"
#include "connection/cnt_strings.h"

Listen_Fail_Dlg::Listen_Fail_Dlg(const CString& reason, CWnd* parent)
    : Cnt_Countdown_Dialog(IDD_LISTEN_FAIL, IDC_LISTEN_FAIL_COUNT, Cnt_Strings::kRetryInSeconds, parent),
      m_reason(reason) {}

BOOL Listen_Fail_Dlg::OnInitDialog() {
    const BOOL result = Cnt_Countdown_Dialog::OnInitDialog();
    SetDlgItemText(IDC_LISTEN_FAIL_REASON, m_reason);
    return result;
}
