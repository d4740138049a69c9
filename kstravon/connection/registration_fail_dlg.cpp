/*
 * Asks for attention with a beep and a request for the foreground, and adds a third result to the
 * base dialog's IDOK and IDCANCEL.
 */
#include "connection/registration_fail_dlg.h"

#include "connection/cnt_resource_ids.h"

BEGIN_MESSAGE_MAP(Registration_Fail_Dlg, Gui_Dialog)
    ON_BN_CLICKED(IDC_REGISTRATION_FAIL_SKIP, Registration_Fail_Dlg::OnSkipAddressServer)
END_MESSAGE_MAP()

Registration_Fail_Dlg::Registration_Fail_Dlg(CWnd* parent)
    : Gui_Dialog(IDD_REGISTRATION_FAIL, parent), m_picture(IDB_PROGRAM_PICTURE, false) {}

BOOL Registration_Fail_Dlg::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    ::MessageBeep(MB_ICONQUESTION);
    m_picture.SubclassDlgItem(IDC_REGISTRATION_FAIL_PICTURE, this);
    SetForegroundWindow();
    return TRUE;
}

// Ends with 1253, which is also the button's id, so the caller can tell it from IDOK (1) and
// IDCANCEL (2).
void Registration_Fail_Dlg::OnSkipAddressServer() { EndDialog(static_cast<int>(kSkipAddressServer)); }
