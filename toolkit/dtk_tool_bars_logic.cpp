// DTKToolBarsLogic: the toolbar list, the name field, New/Reset/Delete and the look options of
// the "Toolbars" dialog and page.
#include "dtk_tool_bars_logic.h"

#include <algorithm>
#include <vector>

#include "dtk_custom_tool_bar.h"
#include "dtk_dock_site.h"
#include "dtk_new_tool_bar.h"
#include "dtk_tool_bar_manager.h"
#include "dtk_tool_bars_ids.h"

namespace {

// Keeps a checked list of toolbars in step with the manager's bars, in both directions: the host
// window's control notices change the bars, and the bars' events, passed on by the host to
// OnBarNotify, change the list. Items hold bar ids rather than pointers, and FindBar looks the bar
// up again for each use, so an item whose bar is gone yields null. Begin must come first, since it
// sets the host and fills the list, and End undoes its registration and customise mode. The look
// options are edited as copies, which reach the manager only through ApplyOptions.
BOOL IsUserBar(UINT nBarID) { return nBarID >= DTK_IDW_USER_TOOLBAR_FIRST; }

CString BarTitle(CWnd* pBar) {
    CString title;
    pBar->GetWindowText(title);
    return title;
}

}  // namespace

DTKToolBarsLogic::DTKToolBarsLogic(DTKToolBarManager* pManager) : m_pManager(pManager) {}

// ---- Beginning and end -----------------------------------------------------------------------------

void DTKToolBarsLogic::Begin(CWnd* pHost, BOOL bCustomize) {
    m_pHost = pHost;
    // The test lets Begin run again on the same window, since a CWnd that already holds a handle
    // must not be subclassed a second time.
    if (!m_list.m_hWnd) m_list.SubclassDlgItem(IDC_DTK_TOOLBARS_LIST, pHost);
    // The check boxes work on these copies, so leaving without ApplyOptions leaves the manager's
    // options as they were.
    m_bToolTips = m_pManager->GetToolTips();
    m_bCoolLook = m_pManager->GetCoolLook();
    m_bLargeButtons = m_pManager->GetLargeButtons();
    SetCheckBox(IDC_DTK_TOOLBARS_TOOLTIPS, m_bToolTips);
    SetCheckBox(IDC_DTK_TOOLBARS_COOLLOOK, m_bCoolLook);
    SetCheckBox(IDC_DTK_TOOLBARS_LARGE, m_bLargeButtons);
    if (m_list.m_hWnd) {
        m_list.ResetContent();
        for (DTKCustomToolBar* pBar : m_pManager->GetBars())
            if (pBar->m_hWnd) InsertItem(pBar);
    }
    // The list is already full here, so a created notice for a bar in it finds its item and adds
    // no second one.
    m_pManager->AddNotifyWindow(pHost);
    // End takes these three steps back in reverse order, and only if m_bCustomizing records that
    // they were taken.
    if (bCustomize) {
        m_pManager->SetCustomizeDialog(pHost);
        m_pManager->SetCustomizeMode(TRUE);
        m_pManager->LockFrameForCustomize();
    }
    m_bCustomizing = bCustomize;
    m_bBegun = TRUE;
    // With nothing selected yet, this empties and disables the name field and gives the button its
    // Reset caption.
    OnSelChange();
}

// May be called repeatedly: m_bBegun is cleared before anything else, so a second or nested call
// does nothing.
void DTKToolBarsLogic::End() {
    if (!m_bBegun) return;
    m_bBegun = FALSE;
    if (m_bCustomizing) {
        m_pManager->UnlockFrame();
        m_pManager->SetCustomizeMode(FALSE);
        m_pManager->SetCustomizeDialog(nullptr);
        m_bCustomizing = FALSE;
    }
    m_pManager->RemoveNotifyWindow(m_pHost);
}

void DTKToolBarsLogic::ApplyOptions() {
    m_pManager->SetToolTips(m_bToolTips);
    m_pManager->SetCoolLook(m_bCoolLook, EXBS_FLATBORDERS | EXBS_GRIPPER);
    m_pManager->SetLargeButtons(m_bLargeButtons);
}

// ---- The list and the name field ---------------------------------------------------------------------

DTKCustomToolBar* DTKToolBarsLogic::FindBar(UINT nBarID) const {
    for (DTKCustomToolBar* pBar : m_pManager->GetBars())
        if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nBarID) return pBar;
    return nullptr;
}

int DTKToolBarsLogic::FindItem(UINT nBarID) const {
    if (!m_list.m_hWnd) return -1;
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (static_cast<UINT>(m_list.GetItemData(i)) == nBarID) return i;
    return -1;
}

// Keeps the list in ascending order of bar id. With 59392 and 59425 listed, a new 59424 passes the
// first, stops at the second and goes in at index 1. InsertString keeps to the given index even in
// a sorted list box.
int DTKToolBarsLogic::InsertItem(DTKCustomToolBar* pBar) {
    const UINT nBarID = static_cast<UINT>(pBar->GetDlgCtrlID());
    int nAt = 0;
    while (nAt < m_list.GetCount() && static_cast<UINT>(m_list.GetItemData(nAt)) <= nBarID) ++nAt;
    const int nIndex = m_list.InsertString(nAt, BarTitle(pBar));
    if (nIndex < 0) return -1;
    m_list.SetItemData(nIndex, nBarID);
    // The bar's own style bit is read, so a bar counts as shown even while a parent window is
    // hidden.
    m_list.SetCheck(nIndex, (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    return nIndex;
}

// Null when there is no list, no selection, or no living bar with the item's id.
DTKCustomToolBar* DTKToolBarsLogic::GetSelectedBar() const {
    if (!m_list.m_hWnd) return nullptr;
    const int nSel = m_list.GetCurSel();
    return nSel < 0 ? nullptr : FindBar(static_cast<UINT>(m_list.GetItemData(nSel)));
}

void DTKToolBarsLogic::OnSelChange() {
    if (!m_pHost) return;
    CWnd* pName = m_pHost->GetDlgItem(IDC_DTK_TOOLBARS_NAME);
    CWnd* pLabel = m_pHost->GetDlgItem(IDC_DTK_TOOLBARS_NAME_LABEL);
    CWnd* pButton = m_pHost->GetDlgItem(IDC_DTK_TOOLBARS_RESET);
    CString reset, text;
    reset.LoadString(IDS_DTK_TOOLBARS_RESET);
    BOOL bUser = FALSE;
    if (DTKCustomToolBar* pBar = GetSelectedBar()) {
        text = BarTitle(pBar);
        bUser = IsUserBar(static_cast<UINT>(pBar->GetDlgCtrlID()));
    }
    // Setting the text makes the edit control send its change notice during the call; this flag
    // makes OnNameChange ignore it.
    m_bFilling = TRUE;
    if (pName) {
        pName->SetWindowText(text);
        pName->EnableWindow(bUser);
        // OnNameChange acts only on a modified field, so a name filled in here does not count as
        // typing.
        pName->SendMessage(EM_SETMODIFY, FALSE);
    }
    m_bFilling = FALSE;
    if (pLabel) pLabel->EnableWindow(bUser);
    if (bUser) reset.LoadString(IDS_DTK_TOOLBARS_DELETE);
    if (pButton) pButton->SetWindowText(reset);
}

void DTKToolBarsLogic::OnNameChange() {
    if (m_bFilling || !m_pHost) return;
    CWnd* pName = m_pHost->GetDlgItem(IDC_DTK_TOOLBARS_NAME);
    // The field is enabled for user toolbars only, so this test also keeps the built-in ones from
    // being renamed.
    if (!pName || !pName->IsWindowEnabled() || !pName->SendMessage(EM_GETMODIFY)) return;
    DTKCustomToolBar* pBar = GetSelectedBar();
    if (!pBar) return;
    CString name;
    pName->GetWindowText(name);
    pBar->SetWindowText(name);
    if (pBar->IsFloating()) {
        // The floating frame takes its caption from its dock bar when it lays out.
        if (CWnd* pDockBar = pBar->GetParent()) pDockBar->SetWindowText(name);
        if (CFrameWnd* pFloating = pBar->GetDockingFrame()) pFloating->SetWindowText(name);
    }
    // The item again with the new text, in the same place, with its check and data.
    const int nSel = m_list.GetCurSel();
    // A list box has no message to change an item's text, so the item is deleted and inserted
    // again; its check and data must be read before they go with it.
    const int nCheck = m_list.GetCheck(nSel);
    const DWORD_PTR nData = m_list.GetItemData(nSel);
    m_list.DeleteString(nSel);
    const int nIndex = m_list.InsertString(nSel, name);
    m_list.SetItemData(nIndex, nData);
    m_list.SetCheck(nIndex, nCheck);
    // Deleting the item also dropped the selection. SetCurSel sends no selection notice, so
    // OnSelChange does not refill the field while the user types.
    m_list.SetCurSel(nIndex);
}

void DTKToolBarsLogic::OnCheckChange() {
    // The item a click changed need not be the caret item yet: every item whose check no
    // longer says what its bar shows is the one.
    CFrameWnd* pFrame = m_pManager->GetFrameWnd();
    if (!m_list.m_hWnd || !pFrame) return;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        DTKCustomToolBar* pBar = FindBar(static_cast<UINT>(m_list.GetItemData(i)));
        if (!pBar) continue;
        const BOOL bShow = m_list.GetCheck(i) == 1;
        // The two negations reduce both sides to 0 or 1. WS_VISIBLE is a high bit, so comparing it
        // directly with a bShow of 1 would find a difference even for a visible bar.
        if (!bShow != !(pBar->GetStyle() & WS_VISIBLE)) dtk_site::ShowControlBar(pFrame, pBar, bShow, FALSE);
    }
}

// ---- New, Reset and Delete ----------------------------------------------------------------------------

void DTKToolBarsLogic::OnResetOrDelete() {
    DTKCustomToolBar* pBar = GetSelectedBar();
    if (!pBar) return;
    const UINT nBarID = static_cast<UINT>(pBar->GetDlgCtrlID());
    if (IsUserBar(nBarID)) {
        // Its destroyed notice takes it off the list.
        pBar->DestroyWindow();
        return;
    }
    int nCount = 0;
    const UINT* pIDs = nullptr;
    // A built-in bar with no default buttons on record is left as it is.
    if (!m_pManager->GetButtonInfo(nBarID, nCount, pIDs)) return;
    pBar->SetButtons(pIDs, nCount);
    // Another set of buttons can change the bar's size, so the frame holding it, docked or
    // floating, lays out again.
    if (CFrameWnd* pFrame = pBar->GetDockingFrame()) pFrame->RecalcLayout();
    pBar->Invalidate();
}

BOOL DTKToolBarsLogic::OnNew() {
    CFrameWnd* pFrame = m_pManager->GetFrameWnd();
    if (!pFrame) return FALSE;
    // The name is asked for with the frame as the modal dialogs leave it.
    const BOOL bLocked = m_pManager->IsFrameLocked();
    if (bLocked) m_pManager->UnlockFrame();
    DTKNewToolBar dialog(m_pHost);
    const INT_PTR nResult = dialog.DoModal();
    // The lock is put back before the result is looked at, so a cancelled name also returns to the
    // locked frame.
    if (bLocked) m_pManager->LockFrameForCustomize();
    if (nResult != IDOK) return FALSE;
    DTKCustomToolBar* pBar = m_pManager->CreateUserToolBar(dialog.m_strName);
    if (!pBar) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        // FALSE keeps the "Toolbars" dialog open, as its OnNew ends it only on TRUE.
        return FALSE;
    }
    CRect rect;
    // The new bar floats 5 pixels right of and below the bottom left corner of the top dock bar,
    // or of the frame if it has none. A dock bar from (100, 80) to (900, 130) gives the point
    // (105, 135), in screen coordinates.
    if (CControlBar* pTop = pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP))
        pTop->GetWindowRect(&rect);
    else
        pFrame->GetWindowRect(&rect);
    dtk_site::FloatControlBar(pFrame, pBar, CPoint(rect.left + 5, rect.bottom + 5), CBRS_ALIGN_TOP);
    return TRUE;
}

// ---- Options -------------------------------------------------------------------------------------------

void DTKToolBarsLogic::SetCheckBox(UINT nID, BOOL bCheck) {
    // A host without this control is passed over. BM_SETCHECK sends no click notice, so OnOption
    // does not run for it.
    if (CWnd* pBox = m_pHost ? m_pHost->GetDlgItem(nID) : nullptr)
        pBox->SendMessage(BM_SETCHECK, bCheck ? BST_CHECKED : BST_UNCHECKED);
}

void DTKToolBarsLogic::OnOption(UINT nID) {
    CWnd* pBox = m_pHost ? m_pHost->GetDlgItem(nID) : nullptr;
    if (!pBox) return;
    const BOOL bOn = pBox->SendMessage(BM_GETCHECK) == BST_CHECKED;
    switch (nID) {
    case IDC_DTK_TOOLBARS_TOOLTIPS: m_bToolTips = bOn; break;
    case IDC_DTK_TOOLBARS_COOLLOOK: m_bCoolLook = bOn; break;
    case IDC_DTK_TOOLBARS_LARGE: m_bLargeButtons = bOn; break;
    default: break;
    }
}

// ---- The bars' events ----------------------------------------------------------------------------------

void DTKToolBarsLogic::OnBarNotify(UINT nBarID, UINT nEvent) {
    if (!m_list.m_hWnd) return;
    const int nItem = FindItem(nBarID);
    switch (nEvent) {
    case 0:  // shown
    case 1:  // hidden
        // Follows bars shown or hidden by other means than this list; an unlisted bar is ignored.
        if (nItem >= 0) m_list.SetCheck(nItem, nEvent == 0 ? 1 : 0);
        break;
    case 2:  // created
        if (nItem < 0)
            if (DTKCustomToolBar* pBar = FindBar(nBarID)) {
                const int nIndex = InsertItem(pBar);
                // Ticks the new item whatever visibility InsertItem has just read from the bar.
                if (nIndex >= 0) m_list.SetCheck(nIndex, 1);
            }
        break;
    case 3: {  // destroyed
        if (nItem < 0) break;
        // Asked before the deletion, since afterwards the selection is gone.
        const BOOL bSelected = m_list.GetCurSel() == nItem;
        m_list.DeleteString(nItem);
        if (bSelected) {
            // The item before the deleted one is selected: index 2 after deleting 3. After
            // deleting 0, max keeps the index at 0, the item that moved up.
            if (m_list.GetCount() > 0) m_list.SetCurSel(std::max(0, nItem - 1));
            // SetCurSel sends no notice, so the name field and button are refreshed here; with the
            // list now empty this clears the field.
            OnSelChange();
        }
        break;
    }
    default: break;
    }
}
