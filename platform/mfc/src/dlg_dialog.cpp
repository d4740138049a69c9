// CDialog: modeless and modal dialogs from templates, OK and Cancel, keyboard navigation.
#include "afxdlgs.h"

#include "dlg_modal_owner.h"

// Runs dialog boxes built from a template, which is either found by resource name or id or handed
// over as a pointer. Modeless and modal use both end in CreateDlgIndirect. DoModal does not use
// the system's own modal call: it disables the owner, makes the window and runs RunModalLoop until
// EndDialog ends it. m_nFlags tells whether a modal run is under way, and m_nModalResult carries
// its answer past the end of the window. UpdateData moves the data, towards the controls in
// OnInitDialog and back in OnOK.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_WM_INITDIALOG()
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDHelp(nIDTemplate) {
    SetTemplateName(MAKEINTRESOURCE(nIDTemplate));
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    SetTemplateName(lpszTemplateName);
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
}

CDialog::~CDialog() = default;

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName) {
    // Ids and null hold no text to copy and are stored as they are. In the other case the pointer
    // aims into m_strTemplateName, so the two must change together.
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        // A name is kept as a copy: the caller's text may not outlive the object.
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    } else {
        m_lpszTemplateName = lpszTemplateName;
    }
}

LPCDLGTEMPLATE CDialog::FindTemplate() const {
    // A template from InitModalIndirect goes before the named one.
    if (m_lpDialogTemplate) return m_lpDialogTemplate;
    if (!m_lpszTemplateName) return nullptr;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, MAKEINTRESOURCEA(5));  // RT_DIALOG
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
    return hTemplate ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
}

// ---- Modeless --------------------------------------------------------------------------------

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    SetTemplateName(lpszTemplateName);
    // Otherwise a template left by InitModalIndirect would win in FindTemplate over the name just
    // given.
    m_lpDialogTemplate = nullptr;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate) return FALSE;
    return CreateDlgIndirect(lpTemplate, m_pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    // An id already set, by the constructor for instance, is kept.
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    // A null parent keeps the one given earlier. The template itself is passed on without being
    // stored, so a later DoModal does not see it.
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, m_pParentWnd, AfxGetResourceHandle());
}

// ---- Modal -------------------------------------------------------------------------------------

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal() {
    LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate) return -1;

    HWND hWndOwner = kv_dialog::ModalOwner(m_pParentWnd);
    // Only an owner that is enabled now gets disabled and later enabled again; one that was
    // already disabled, say by an outer modal dialog, stays so.
    const bool bDisabledOwner = hWndOwner && ::IsWindowEnabled(hWndOwner);
    if (bDisabledOwner) ::EnableWindow(hWndOwner, FALSE);

    // EndDialog may already come from OnInitDialog, while the window is being made.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndOwner), AfxGetResourceHandle())) {
        // EndDialog called during creation has already cleared the flag; entering the loop then
        // would wait for an end that has come and gone.
        if (m_nFlags & WF_CONTINUEMODAL) {
            DWORD dwFlags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
            RunModalLoop(dwFlags);
        }
        // Hide before the owner comes back, so that the owner is activated, not some other
        // program's window.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (bDisabledOwner) ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
    // The window goes last, after the owner can take the activation again. The result is a member
    // of the object, so it is still there to return; it is -1 if the window could not be made.
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    // WF_CONTINUEMODAL covers a call made before the loop has started, WF_MODALLOOP one made while
    // it runs.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

// ---- Controls ----------------------------------------------------------------------------------

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    // TRUE says that the first argument is a window handle. NextDlgCtrl and PrevDlgCtrl pass
    // FALSE, and then 0 means the next control and 1 the previous one.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), TRUE);
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }

void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// ---- Overridables ---------------------------------------------------------------------------------

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    // TRUE lets the dialog manager set the focus to the first control; an override that sets it
    // itself returns FALSE.
    return TRUE;
}

void CDialog::OnOK() {
    // When the data is refused, the dialog stays open with what the user typed.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    // Only keys meant for this dialog or its controls; a nested dialog sees its own first.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
