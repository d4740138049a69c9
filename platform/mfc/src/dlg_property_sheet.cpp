// CPropertySheet: the system's property sheet (or wizard) with the class library's modal
// loop around it, its pages, and its buttons' commands through the message map first.
#include "afxdlgs.h"

#include <algorithm>

#include "dlg_modal_owner.h"

// Shows the system's property sheet or wizard over a list of page objects. MakeSheet turns the
// pages into system blocks and makes a modeless sheet each time; DoModal puts the library's own
// modal loop around it, while Create leaves it to the program's message loop. m_pages must keep
// the same order as the system's pages, since indexes pass between the two. Button commands reach
// OnCommand, which offers them to the message map before the system and notes the button in
// m_nModalResult. Titles, start page and wizard mode set before the window exists are kept in
// members until MakeSheet uses them.
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_WM_INITDIALOG()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { CommonConstruct(nullptr, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    CommonConstruct(pParentWnd, iSelectPage);
    if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
    m_psh.dwSize = sizeof(m_psh);
    // This assigns the flags afresh, so constructing again drops a wizard mode set earlier.
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

// ---- Pages ------------------------------------------------------------------------------------

namespace {

// What the system is given for one page: the page's own block with the strings and the
// resources of this moment.
PROPSHEETPAGEA PageBlock(const CPropertyPage* pPage, const CString& caption) {
    PROPSHEETPAGEA psp = pPage->m_psp;
    psp.dwSize = sizeof(psp);
    // A page that names its own module keeps it; the others take the resource module current at
    // this moment.
    if (!psp.hInstance) psp.hInstance = AfxGetResourceHandle();
    // The title points into the caption's text, so the caption must live as long as the block is
    // in use. Callers pass the page's own member for this reason.
    if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = caption;
    return psp;
}

}  // namespace

// The sheet keeps the bare pointer and never deletes the page, so the page must outlive its use
// here. Before the window exists the list is all there is to change; afterwards the system must
// take the page too.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    m_pages.push_back(pPage);
    if (!m_hWnd) return;
    PROPSHEETPAGEA psp = PageBlock(pPage, pPage->m_strCaption);
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    if (!hPage || !SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
        // The sheet owns the page handle only once it has accepted it. On failure the handle is
        // freed here and the list entry taken back, so that the indexes still agree with the
        // system's.
        if (hPage) ::DestroyPropertySheetPage(hPage);
        m_pages.pop_back();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    const int nPage = GetPageIndex(pPage);
    if (nPage >= 0) RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    // The system is told first, while the index still means the same page on both sides.
    if (m_hWnd) SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0);
    m_pages.erase(m_pages.begin() + nPage);
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

int CPropertySheet::GetActiveIndex() const {
    // While a page's OnSetActive runs, the system still reports the page before it, so the page
    // being activated is answered from here.
    if (m_pActivatingPage) return GetPageIndex(m_pActivatingPage);
    if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
    HWND hWndPage = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    // The test for null matters: a page not yet shown has a null m_hWnd too, and would pass for
    // the current page of a sheet that has closed.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (hWndPage && m_pages[i]->m_hWnd == hWndPage) return static_cast<int>(i);
    return -1;
}

// An index of -1 comes out of GetPage as null.
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    // Without a window the choice waits in nStartPage. MakeSheet falls back to page 0 if the
    // number is out of range by then.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0) != 0;
}

// A page that is not in the list has index -1, which the other overload refuses.
BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

// ---- Look ---------------------------------------------------------------------------------------

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = lpszText;
    // Only the PSH_PROPTITLE bit is taken from nStyle, and it replaces the old one; other bits
    // must not leak into the sheet's flags.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd) SendMessage(PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strCaption)));
}

CWnd* CPropertySheet::GetTabControl() const {
    if (!m_hWnd) return nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)));
}

// Only a flag for MakeSheet: it has no effect on a sheet that is already up.
void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    // Nothing is remembered here: a call before the window exists is lost. SetFinishText differs,
    // as MakeSheet sends its stored text later.
    if (m_hWnd) SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText) {
    m_strFinishText = lpszText;
    if (m_hWnd) SendMessage(PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strFinishText)));
}

BOOL CPropertySheet::PressButton(int nButton) {
    if (!m_hWnd) return FALSE;
    // This goes through the message map to OnPressButton, not straight to the system.
    SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0);
    return TRUE;
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM lParam) {
    // The button's command, as its click sends it, so that the message map sees it; the
    // system presses buttons without a command.
    static const int kButtonIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
    const size_t nButton = static_cast<size_t>(wParam);
    // The table follows the PSBTN_ numbers: PSBTN_OK is 3 and picks IDOK. A negative number
    // becomes a huge size_t in the cast and fails the range test like any other unknown one.
    HWND hWndButton = nButton < sizeof kButtonIds / sizeof kButtonIds[0] ? ::GetDlgItem(m_hWnd, kButtonIds[nButton]) : nullptr;
    // The button's own style bit is read, not IsWindowVisible, which would also say no for a shown
    // button on a sheet that is still hidden.
    if (!hWndButton || !::IsWindowEnabled(hWndButton) || !(::GetWindowLongA(hWndButton, GWL_STYLE) & WS_VISIBLE))
        return DefWindowProc(PSM_PRESSBUTTON, wParam, lParam);
    SendMessage(WM_COMMAND, MAKEWPARAM(kButtonIds[nButton], BN_CLICKED), reinterpret_cast<LPARAM>(hWndButton));
    return 0;
}

// ---- Making the sheet ----------------------------------------------------------------------------

namespace {

// The style Create asks for, applied to the sheet's template before the system makes the
// sheet. The callback has no argument of its own: the request waits here, on the thread that
// makes the sheet.
struct StyleRequest {
    // A value of -1 keeps the template's own style; any other value replaces it whole. The
    // extended style is only added to, so 0 changes nothing.
    DWORD dwStyle;
    DWORD dwExStyle;
};
// Points at a local of MakeSheet, valid only while its ScopedStyleRequest lives.
thread_local const StyleRequest* t_pStyleRequest = nullptr;

// Both forms of dialog template start with their style words: DLGTEMPLATEEX has a signature
// and a help id in front of them.
void ApplyStyle(void* pTemplate, const StyleRequest& request) {
    WORD* pWords = static_cast<WORD*>(pTemplate);
    const bool bExtended = pWords[0] == 1 && pWords[1] == 0xFFFF;
    // Counted in 16-bit words. The extended form has version, signature and a two-word help id, so
    // the extended style is at word 4 and the style at word 6. The plain form has the style at
    // word 0 and the extended style at word 2.
    DWORD* pExStyle = reinterpret_cast<DWORD*>(bExtended ? pWords + 4 : pWords + 2);
    DWORD* pStyle = reinterpret_cast<DWORD*>(bExtended ? pWords + 6 : pWords);
    if (request.dwStyle != static_cast<DWORD>(-1)) *pStyle = request.dwStyle;
    *pExStyle |= request.dwExStyle;
}

int CALLBACK SheetCallback(HWND, UINT uMsg, LPARAM lParam) {
    return KvGuardPropertySheetCallback([&] {
        // At PSCB_PRECREATE lParam is the dialog template in memory; the callback also comes for
        // other events, where it is not.
        if (uMsg == PSCB_PRECREATE && t_pStyleRequest && lParam) ApplyStyle(reinterpret_cast<void*>(lParam), *t_pStyleRequest);
        return 0;
    });
}

// Restores the earlier request on every way out of MakeSheet, so a sheet made while another is
// being made leaves the outer request in place. A copy would restore it twice, hence no copying.
class ScopedStyleRequest {
public:
    explicit ScopedStyleRequest(const StyleRequest* pRequest) : m_pPrevious(t_pStyleRequest) {
        t_pStyleRequest = pRequest;
    }
    ~ScopedStyleRequest() { t_pStyleRequest = m_pPrevious; }
    ScopedStyleRequest(const ScopedStyleRequest&) = delete;
    ScopedStyleRequest& operator=(const ScopedStyleRequest&) = delete;

private:
    const StyleRequest* m_pPrevious;
};

}  // namespace

BOOL CPropertySheet::MakeSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (m_hWnd) return FALSE;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    // Built anew each time, so captions and pages changed since the last showing are taken up.
    m_pageArray.clear();
    for (CPropertyPage* pPage : m_pages) m_pageArray.push_back(PageBlock(pPage, pPage->m_strCaption));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
    // A callback left from an earlier Create with a style must not stay on for a sheet that asks
    // for none.
    m_psh.dwFlags &= ~PSH_USECALLBACK;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = static_cast<UINT>(m_pageArray.size());
    m_psh.ppsp = m_pageArray.empty() ? nullptr : m_pageArray.data();
    // This also covers a sheet without pages, where every start page is out of range.
    if (m_psh.nStartPage >= m_psh.nPages) m_psh.nStartPage = 0;

    const StyleRequest request = {dwStyle, dwExStyle};
    const bool bStyle = dwStyle != static_cast<DWORD>(-1) || dwExStyle != 0;
    if (bStyle) {
        m_psh.dwFlags |= PSH_USECALLBACK;
        m_psh.pfnCallback = &SheetCallback;
    }
    ScopedStyleRequest scope(bStyle ? &request : nullptr);

    HWND hWnd = nullptr;
    BOOL bAttached = FALSE;
    {
        // The object is attached while the system is still making the sheet, so its message map
        // already sees WM_INITDIALOG. Waiting for PropertySheet to return would be too late.
        KvAttachNextWindow attach(this);
        if (!attach.Begun()) return FALSE;
        hWnd = reinterpret_cast<HWND>(::PropertySheetA(&m_psh));
        bAttached = attach.Attached();
    }
    // The system keeps its own copies: the blocks are of no use any more.
    m_psh.ppsp = nullptr;
    m_pageArray.clear();
    // PropertySheet gives the window handle for a modeless sheet and -1 for an error. Success also
    // needs this object to be attached to that very window.
    if (!bAttached || !hWnd || hWnd == reinterpret_cast<HWND>(-1) || m_hWnd != hWnd) {
        if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && ::IsWindow(hWnd) && !m_hWnd) ::DestroyWindow(hWnd);
        return FALSE;
    }
    // Sent only when there is a text, because the message also puts the Finish button in place of
    // Next.
    if (!m_strFinishText.IsEmpty()) SetFinishText(m_strFinishText);
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    // The system makes its buttons, its tab control and the first page.
    return static_cast<BOOL>(Default());
}

// ---- Modal and modeless --------------------------------------------------------------------------

INT_PTR CPropertySheet::DoModal() {
    HWND hWndOwner = kv_dialog::ModalOwner(m_pParentWnd);
    const bool bDisabledOwner = hWndOwner && ::IsWindowEnabled(hWndOwner);
    if (bDisabledOwner) ::EnableWindow(hWndOwner, FALSE);

    // Decides what EndDialog does: here it ends the loop and leaves the destroying to the end of
    // DoModal.
    m_bModeless = FALSE;
    // EndDialog may already come while the sheet is being made (from a page's OnInitDialog).
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (MakeSheet(CWnd::FromHandle(hWndOwner), static_cast<DWORD>(-1), 0)) {
        // A page may have ended the run during creation; then the loop must not start.
        // ContinueModal checks the flag and the system's state alike.
        if (ContinueModal()) RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (bDisabledOwner) ::EnableWindow(hWndOwner, TRUE);
    // The owner has to be enabled again by now, since a disabled window should not be made active.
    if (hWndOwner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
    if (m_hWnd) DestroyWindow();
    // The id from OnCommand or the value given to EndDialog; still -1 if the sheet could not be
    // made.
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    m_bModeless = TRUE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    if (!MakeSheet(m_pParentWnd, dwStyle, dwExStyle)) return FALSE;
    // A style given without WS_VISIBLE, or a template that lacks it, still ends in a shown sheet.
    if (!(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
    m_nModalResult = nEndID;
    if (m_bModeless) {
        DestroyWindow();
        return;
    }
    EndModalLoop(nEndID);
}

BOOL CPropertySheet::ContinueModal() {
    // The loop asks this to learn whether to go on. The system closes a modeless sheet by dropping
    // its current page, not by destroying the window, so the base class's flag alone would never
    // show it.
    if (!CWnd::ContinueModal()) return FALSE;
    // The system has closed the sheet (OK, Cancel or Finish) when it keeps no current page.
    return m_hWnd && ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    // The system's own message is used in place of IsDialogMessage, because the sheet also handles
    // keys that change pages, such as Ctrl+Tab.
    return SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)) != 0;
}

// ---- Commands ----------------------------------------------------------------------------------

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command handled in the message map stops here: the system does not see it, and
    // m_nModalResult is left as it was.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    const UINT nID = LOWORD(wParam);
    if (nID != IDOK && nID != IDCANCEL && nID != ID_WIZFINISH) return FALSE;
    // The system closes the sheet for these when the pages agree: the button is the result.
    m_nModalResult = static_cast<int>(nID);
    // Noted beforehand because the call below may destroy the window and detach the object. If a
    // page refuses, the sheet stays open and the next such button overwrites the result.
    const HWND hWnd = m_hWnd;
    DefWindowProc(WM_COMMAND, wParam, lParam);
    // A modeless sheet that the system has closed is the program's to destroy.
    if (m_bModeless && ::IsWindow(hWnd) && m_hWnd == hWnd && !SendMessage(PSM_GETCURRENTPAGEHWND)) DestroyWindow();
    return TRUE;
}

void CPropertySheet::OnClose() {
    HWND hWndCancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    // With Cancel disabled (CancelToClose) the system decides what closing means.
    if (!hWndCancel || !::IsWindowEnabled(hWndCancel)) {
        Default();
        return;
    }
    // Closing runs the same way as a click on Cancel: through OnCommand, with IDCANCEL as the
    // result.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(hWndCancel));
}

void CPropertySheet::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 still
    // counts as SC_CLOSE, 0xF060.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        OnClose();
        return;
    }
    CWnd::OnSysCommand(nID, lParam);
}
