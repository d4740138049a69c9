// CWnd wrappers: parent, owner, children and dialog items; focus, activation and capture.
#include "afxwin.h"
#include "afx_window_handles.h"

namespace {

// The parent of a child window, the owner of any other.
HWND ParentOrOwner(HWND hWnd) {
    // The style is read again for each window, so a climb can go from a child to its parent and
    // from there along owner links.
    return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? KvGetParent(hWnd) : KvGetWindow(hWnd, GW_OWNER);
}

}  // namespace

CWnd* CWnd::GetParent() const { return FromHandle(KvGetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
// An owner stored by SetOwner wins over the parent. FromHandle returns the thread's own object for
// that handle, or a temporary one if there is none.
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }
// Keeps the handle in the object and leaves the Win32 owner alone, so the climbs below, which ask
// for GW_OWNER, do not see it.
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd->GetSafeHwnd(); }

// Climbs until neither a parent nor an owner is left. From an edit control in a dialog owned by a
// frame it goes edit, dialog, frame and returns the frame; a window with nothing above it returns
// itself.
CWnd* CWnd::GetTopLevelParent() const {
    if (!m_hWnd) return nullptr;
    HWND hWnd = m_hWnd;
    for (HWND hWndUp; (hWndUp = ParentOrOwner(hWnd)) != nullptr;) hWnd = hWndUp;
    return FromHandle(hWnd);
}

// Follows owner links only, so unlike GetTopLevelParent it does not step from a child to its
// parent.
CWnd* CWnd::GetTopLevelOwner() const {
    if (!m_hWnd) return nullptr;
    HWND hWnd = m_hWnd;
    for (HWND hWndUp; (hWndUp = KvGetWindow(hWnd, GW_OWNER)) != nullptr;) hWnd = hWndUp;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetParentOwner() const {
    if (!m_hWnd) return nullptr;
    HWND hWnd = m_hWnd;
    // The style is tested first, so the climb ends at the first window without WS_CHILD and
    // ignores its owner. For a control in an owned dialog the result is the dialog, not the frame
    // behind it.
    for (HWND hWndUp; (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && (hWndUp = KvGetParent(hWnd)) != nullptr;)
        hWnd = hWndUp;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(KvGetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(KvGetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(KvGetTopWindow(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
// The point is in client coordinates, whereas WindowFromPoint takes screen coordinates. A point in
// the client area but over no child yields this window itself, and a point outside yields null.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }

// With duplicate IDs the first match in this order wins: a descendant of an earlier child comes
// before a later sibling.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    // Depth first: each child, then the child's own descendants.
    for (HWND hWndChild = KvGetTopWindow(m_hWnd); hWndChild; hWndChild = KvGetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hWndChild) == nID) {
            // With bOnlyPerm a matching window that has no permanent object is not an answer; the
            // search goes on into its children and then its siblings.
            CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hWndChild) : FromHandle(hWndChild);
            if (pWnd) return pWnd;
        }
        // Recursion needs an object to call, even a temporary one. Testing for children first
        // avoids making one for each leaf window.
        if (KvGetTopWindow(hWndChild)) {
            if (CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm)) return pWnd;
        }
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
// Hands out the bare handle without looking up or creating an object; phWnd must point to valid
// storage.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
// A result of 0 can mean the text "0" or a failed conversion; only lpTrans tells them apart.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control leaves an empty string and not the caller's old text.
    rString.Empty();
    HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
    if (!hWndItem) return 0;
    // The length excludes the terminator: for "abc" it is 3, and the call below passes 4 to leave
    // room for it.
    int nLength = ::GetWindowTextLengthA(hWndItem);
    ::GetWindowTextA(hWndItem, rString.GetBufferSetLength(nLength), nLength + 1);
    // The reported length may exceed the text actually copied, so the string is cut at its
    // terminator.
    rString.ReleaseBuffer();
    return rString.GetLength();
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(KvGetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(KvGetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // One object serves the whole loop, so the ID and the control must be set anew before a
    // handler sees it.
    CCmdUI state;
    for (HWND hWndChild = KvGetTopWindow(m_hWnd); hWndChild; hWndChild = KvGetWindow(hWndChild, GW_HWNDNEXT)) {
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        state.m_pOther = FromHandle(hWndChild);

        // The control may keep its own state (a reflected update handler)...
        CWnd* pControl = FromHandlePermanent(hWndChild);
        // The qualified call skips overrides of OnCmdMsg, so only the control's own message map is
        // searched. The ID is 0, as in ReflectChildNotify.
        if (pControl && pControl->CCmdTarget::OnCmdMsg(
                            0, static_cast<int>(MAKELONG(CN_UPDATE_COMMAND_UI, WM_REFLECT_BASE + WM_COMMAND)), &state,
                            nullptr))
            continue;
        // ...or this window may handle it without routing...
        if (CCmdTarget::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;

        // ...else the target decides. Only push buttons are disabled for want of a handler:
        // check boxes, radio buttons and group boxes work without one.
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            // The control itself is asked whether it is a button, so the test does not depend on
            // its class name.
            if ((::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
                bDisable = FALSE;
            } else {
                // The button type sits in the low four bits beside other style flags: 0x50010003 &
                // 0x0F gives 3, BS_AUTOCHECKBOX.
                const UINT nStyle = static_cast<UINT>(::GetWindowLongA(hWndChild, GWL_STYLE)) & 0x0F;
                // Only the automatic types toggle by themselves; BS_CHECKBOX and BS_RADIOBUTTON
                // are not listed and keep bDisable.
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                    nStyle == BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
// Null when the focus is in a window of another thread's message queue.
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
// The window may belong to another process, in which case the result is a temporary object.
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* PASCAL CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
