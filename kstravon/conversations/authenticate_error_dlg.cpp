/*
 * Carries an authentication error from the thread that met it to the thread that shows it.
 * setError stores the text and both records under m_lock, and OnInitDialog later copies them into
 * the controls under the same lock. An error set while the dialog is already up does not change
 * the box; it stays pending for the next showing.
 */
#include "conversations/authenticate_error_dlg.h"

#include "conversations/cnv_authenticate_error_ids.h"

Authenticate_Error_Dlg::Authenticate_Error_Dlg(CWnd* parent) : Gui_Dialog(IDD_CNV_AUTHENTICATE_ERROR, parent) {}

void Authenticate_Error_Dlg::setError(const CString& text, const Security_Info_Exchange& own,
                                      const Security_Info_Exchange& peer) {
    Osc_Lock lock(m_lock);
    m_text = text;
    m_own = own;
    m_peer = peer;
    m_pending = true;
    // Unlike m_pending, this is never cleared, so a repeated showing has the last error's values
    // again.
    m_filled = true;
}

bool Authenticate_Error_Dlg::isPending() const {
    Osc_Lock lock(m_lock);
    return m_pending;
}

BOOL Authenticate_Error_Dlg::OnInitDialog() {
    Gui_Dialog::OnInitDialog();
    Osc_Lock lock(m_lock);
    // Never given an error: the template's "Unknown" values stay.
    if (!m_filled) return TRUE;
    SetDlgItemText(IDC_CNV_AUTH_MESSAGE, m_text);
    SetDlgItemText(IDC_CNV_AUTH_OWN_METHOD, m_own.getMethodText());
    SetDlgItemText(IDC_CNV_AUTH_OWN_PROVIDER, m_own.providerName);
    SetDlgItemText(IDC_CNV_AUTH_OWN_VERSION, m_own.providerVersion);
    SetDlgItemText(IDC_CNV_AUTH_PEER_METHOD, m_peer.getMethodText());
    SetDlgItemText(IDC_CNV_AUTH_PEER_PROVIDER, m_peer.providerName);
    SetDlgItemText(IDC_CNV_AUTH_PEER_VERSION, m_peer.providerVersion);
    m_pending = false;
    return TRUE;
}
