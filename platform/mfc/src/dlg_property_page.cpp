// CPropertyPage: a page of a property sheet, attached to its window when the page receives
// WM_INITDIALOG, and the answers it gives to the sheet's PSN_ notifications.
#include "afxdlgs.h"
#include "afx_window_handles.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

// The dialog procedure the system is given for every page. The system makes a page's window
// when the page is first shown; its WM_INITDIALOG carries the page's PROPSHEETPAGE, whose
// lParam is the page object: the object is attached there and sees WM_INITDIALOG in its
// message map. Everything later goes through AfxWndProc first, so what is left here is the
// dialog manager's default.
INT_PTR CALLBACK KvPropertyPageProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return KvGuardDialogProc(hWnd, nMsg, wParam, lParam, [&]() -> INT_PTR {
        if (nMsg != WM_INITDIALOG || CWnd::FromHandlePermanent(hWnd)) return FALSE;
        const PROPSHEETPAGEA* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        CPropertyPage* pPage = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
        if (!pPage || pPage->m_hWnd || !pPage->SubclassWindow(hWnd)) return FALSE;
        pPage->m_bFirstSetActive = TRUE;
        return AfxCallWndProc(pPage, hWnd, nMsg, wParam, lParam);
    });
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    CommonConstruct(m_lpszTemplateName, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
    CommonConstruct(m_lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
    m_psp.dwSize = sizeof(m_psp);
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = &KvPropertyPageProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption)) m_psp.dwFlags |= PSP_USETITLE;
}

CPropertySheet* CPropertyPage::GetSheet() const {
    if (!m_hWnd) return nullptr;
    return DYNAMIC_DOWNCAST(CPropertySheet, CWnd::FromHandlePermanent(KvGetParent(m_hWnd)));
}

void CPropertyPage::SetModified(BOOL bChanged) {
    HWND hWndSheet = m_hWnd ? KvGetParent(m_hWnd) : nullptr;
    if (hWndSheet) ::SendMessageA(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
    HWND hWndSheet = m_hWnd ? KvGetParent(m_hWnd) : nullptr;
    if (hWndSheet) ::SendMessageA(hWndSheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    HWND hWndSheet = m_hWnd ? KvGetParent(m_hWnd) : nullptr;
    return hWndSheet ? ::SendMessageA(hWndSheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

// ---- Overridables ------------------------------------------------------------------------------

BOOL CPropertyPage::OnSetActive() {
    // At the first activation OnInitDialog has just loaded the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

LRESULT CPropertyPage::OnWizardBack() { return 0; }

LRESULT CPropertyPage::OnWizardNext() { return 0; }

BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // Not the dialog's own navigation: the sheet's runs over all its pages and buttons.
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- The sheet's notifications ------------------------------------------------------------------

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    // PSN_ codes count down from PSN_FIRST; they come from the sheet, the page's parent.
    const bool bFromSheet = pNMHDR && pNMHDR->hwndFrom == KvGetParent(m_hWnd);
    if (!bFromSheet || pNMHDR->code > static_cast<UINT>(PSN_FIRST) || pNMHDR->code < static_cast<UINT>(PSN_LAST))
        return CDialog::OnNotify(wParam, lParam, pResult);
    const HWND hWnd = m_hWnd;
    const LRESULT lResult = OnSheetNotify(pNMHDR);
    if (pResult) *pResult = lResult;
    // Some versions of the sheet read the answer from the dialog's result slot.
    if (::IsWindow(hWnd)) ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}

namespace {

// While a page's OnSetActive runs, its sheet's active page is that page (the system makes
// it current only once the page has agreed).
class ActivatingScope {
public:
    ActivatingScope(CPropertySheet* pSheet, CPropertyPage* pPage, CPropertyPage*& rSlot)
        : m_rSlot(rSlot), m_pPrevious(rSlot), m_bSet(pSheet != nullptr) {
        if (m_bSet) m_rSlot = pPage;
    }
    ~ActivatingScope() {
        if (m_bSet) m_rSlot = m_pPrevious;
    }
    ActivatingScope(const ActivatingScope&) = delete;
    ActivatingScope& operator=(const ActivatingScope&) = delete;

private:
    CPropertyPage*& m_rSlot;
    CPropertyPage* m_pPrevious;
    bool m_bSet;
};

}  // namespace

LRESULT CPropertyPage::OnSheetNotify(const NMHDR* pNMHDR) {
    switch (pNMHDR->code) {
    case PSN_SETACTIVE: {
        CPropertySheet* pSheet = GetSheet();
        CPropertyPage* pNone = nullptr;
        ActivatingScope scope(pSheet, this, pSheet ? pSheet->m_pActivatingPage : pNone);
        return OnSetActive() ? 0 : -1;
    }
    case PSN_KILLACTIVE:
        return OnKillActive() ? FALSE : TRUE;
    case PSN_APPLY:
        return OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    case PSN_RESET:
        OnReset();
        return 0;
    case PSN_QUERYCANCEL:
        return OnQueryCancel() ? FALSE : TRUE;
    case PSN_WIZBACK:
        return OnWizardBack();
    case PSN_WIZNEXT:
        return OnWizardNext();
    case PSN_WIZFINISH:
        return OnWizardFinish() ? FALSE : TRUE;
    case PSN_HELP:
        SendMessage(WM_COMMAND, ID_HELP);
        return 0;
    default:
        return 0;
    }
}
