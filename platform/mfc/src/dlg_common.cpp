// CCommonDialog: what the common dialogs share.
#include "afxdlgs.h"

#include "dlg_modal_owner.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

BOOL CCommonDialog::OnInitDialog() {
    // The system's dialog procedure fills the dialog; the object adds to it afterwards.
    return static_cast<BOOL>(Default());
}

void CCommonDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    Default();
}

void CCommonDialog::OnCancel() { Default(); }

HWND CCommonDialog::GetModalOwner() const { return kv_dialog::ModalOwner(m_pParentWnd); }
