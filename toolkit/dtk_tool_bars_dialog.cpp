// DTKToolBarsDialog and DTKToolBarsPage: the "Toolbars" window as a dialog and as a property
// page, both over DTKToolBarsLogic.
#include "dtk_tool_bars_dialog.h"

#include <afx_window_handles.h>
#include <afxpriv.h>

#include "dtk_tool_bar_manager.h"
#include "dtk_tool_bars_ids.h"

// Both windows hand their control notices to a DTKToolBarsLogic member and add what differs
// between them: how customising ends, and who hears of a changed option. Each OnInitDialog calls
// Begin on the logic, and each OnDestroy calls End, so a window stops receiving bar notices by its
// destruction at the latest. Bar notices come as a registered message, whose number is known only
// at run time, so each WindowProc compares it before the message map is searched. The chosen look
// options stay in the logic until ApplyOptions hands them to the manager.
UINT DTKToolBarStyleChangingMessage() {
    static const UINT nMessage = ::RegisterWindowMessageA("WM_TOOLBARSTYLECHANGING");
    return nMessage;
}

// ---- The dialog -------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(DTKToolBarsDialog, CDialog)
    ON_LBN_SELCHANGE(IDC_DTK_TOOLBARS_LIST, OnSelChange)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_DTK_TOOLBARS_LIST, OnCheckChange)
    ON_EN_CHANGE(IDC_DTK_TOOLBARS_NAME, OnNameChange)
    ON_BN_CLICKED(IDC_DTK_TOOLBARS_RESET, OnResetOrDelete)
    ON_BN_CLICKED(IDC_DTK_TOOLBARS_NEW, OnNew)
    ON_BN_CLICKED(IDC_DTK_TOOLBARS_CUSTOMIZE, OnCustomize)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_TOOLTIPS, IDC_DTK_TOOLBARS_TOOLTIPS, OnOption)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_COOLLOOK, IDC_DTK_TOOLBARS_COOLLOOK, OnOption)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_LARGE, IDC_DTK_TOOLBARS_LARGE, OnOption)
    ON_WM_ACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

DTKToolBarsDialog::DTKToolBarsDialog(DTKToolBarManager* pManager, CWnd* pParent)
    : CDialog(IDD_DTK_TOOLBARS, pParent ? pParent : pManager->GetFrameWnd()), m_pManager(pManager), m_logic(pManager) {}

BOOL DTKToolBarsDialog::OnInitDialog() {
    const BOOL bResult = CDialog::OnInitDialog();
    // The child controls exist by now, which Begin needs to subclass the list and set the check
    // boxes. TRUE makes it enter customise mode and lock the frame as well.
    m_logic.Begin(this, TRUE);
    return bResult;
}

void DTKToolBarsDialog::OnOK() { EndToolbars(IDOK); }

void DTKToolBarsDialog::OnCancel() { EndToolbars(IDCANCEL); }

void DTKToolBarsDialog::OnNew() {
    // The logic returns TRUE only once a bar has been made, so after a cancelled name or a failure
    // the dialog stays up.
    if (m_logic.OnNew()) EndToolbars(IDC_DTK_TOOLBARS_CUSTOMIZE);
}

// End comes first, so the frame is unlocked and customise mode is off before the options reach the
// bars and the caller of DoModal goes on.
void DTKToolBarsDialog::EndToolbars(int nCode) {
    m_logic.End();
    if (nCode != IDCANCEL) m_logic.ApplyOptions();
    EndDialog(nCode);
}

void DTKToolBarsDialog::OnDestroy() {
    // Covers a destruction that did not pass through EndToolbars; after EndToolbars this second
    // End returns at once.
    m_logic.End();
    CDialog::OnDestroy();
}

void DTKToolBarsDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // The floating toolbars look as active as the dialog that works on them.
    if (CFrameWnd* pFrame = m_pManager->GetFrameWnd())
        pFrame->NotifyFloatingWindows(nState != WA_INACTIVE ? FS_ACTIVATE : FS_DEACTIVATE);
}

LRESULT DTKToolBarsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DTKBarNotifyMessage()) {
        m_logic.OnBarNotify(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
    // When the user goes from the frame to this dialog, the frame's deactivation can arrive while
    // the dialog is already the active window; the GetActiveWindow test keeps the caption lit
    // then. DefWindowProc is called directly, so only the caption changes and OnActivate does not
    // run.
    if (message == WM_FLOATSTATUS) {
        // The caption stays active while the frame is.
        if (wParam & FS_ACTIVATE)
            DefWindowProc(WM_NCACTIVATE, TRUE, 0);
        else if ((wParam & FS_DEACTIVATE) && ::GetActiveWindow() != m_hWnd)
            DefWindowProc(WM_NCACTIVATE, FALSE, 0);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// ---- The property page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(DTKToolBarsPage, CPropertyPage)
    ON_LBN_SELCHANGE(IDC_DTK_TOOLBARS_LIST, OnSelChange)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_DTK_TOOLBARS_LIST, OnCheckChange)
    ON_EN_CHANGE(IDC_DTK_TOOLBARS_NAME, OnNameChange)
    ON_BN_CLICKED(IDC_DTK_TOOLBARS_RESET, OnResetOrDelete)
    ON_BN_CLICKED(IDC_DTK_TOOLBARS_NEW, OnNew)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_TOOLTIPS, IDC_DTK_TOOLBARS_TOOLTIPS, OnOption)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_COOLLOOK, IDC_DTK_TOOLBARS_COOLLOOK, OnOption)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTK_TOOLBARS_LARGE, IDC_DTK_TOOLBARS_LARGE, OnOption)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

DTKToolBarsPage::DTKToolBarsPage(DTKToolBarManager* pManager)
    : CPropertyPage(IDD_DTK_TOOLBARS_PAGE), m_pManager(pManager), m_logic(pManager) {}

BOOL DTKToolBarsPage::OnInitDialog() {
    const BOOL bResult = CPropertyPage::OnInitDialog();
    // FALSE leaves customise mode and the frame lock alone, and End will then not touch them
    // either.
    m_logic.Begin(this, FALSE);
    return bResult;
}

void DTKToolBarsPage::OnOK() {
    // The logic is not ended here: after Apply the page stays up, and its later changes can be
    // applied in the same way.
    m_logic.ApplyOptions();
    CPropertyPage::OnOK();
}

void DTKToolBarsPage::OnDestroy() {
    m_logic.End();
    CPropertyPage::OnDestroy();
}

void DTKToolBarsPage::OnOption(UINT nID) {
    m_logic.OnOption(nID);
    // The logic has its copy before the other pages hear of the change. The tool tips option is
    // not announced.
    if (nID == IDC_DTK_TOOLBARS_COOLLOOK) AnnounceStyle(DTK_TOOLBARSTYLE_COOLLOOK, nID);
    if (nID == IDC_DTK_TOOLBARS_LARGE) AnnounceStyle(DTK_TOOLBARSTYLE_LARGE, nID);
}

void DTKToolBarsPage::AnnounceStyle(UINT nStyle, UINT nCheckBox) {
    // FromHandlePermanent finds only windows that already have a lasting CWnd object, and the cast
    // gives null when the parent is no property sheet; nothing is announced then.
    auto* pSheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(KvGetParent(m_hWnd)));
    CWnd* pBox = GetDlgItem(nCheckBox);
    if (!pSheet || !pBox) return;
    const LPARAM nState = pBox->SendMessage(BM_GETCHECK);
    for (int i = 0; i < pSheet->GetPageCount(); ++i) {
        CPropertyPage* pPage = pSheet->GetPage(i);
        // A sheet creates a page's window when the page is first shown, so a page not yet visited
        // has no handle and is not told.
        if (pPage && pPage != this && pPage->m_hWnd) pPage->SendMessage(DTKToolBarStyleChangingMessage(), nStyle, nState);
    }
}

LRESULT DTKToolBarsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DTKBarNotifyMessage()) {
        m_logic.OnBarNotify(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
