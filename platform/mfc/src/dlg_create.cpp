// Dialog windows through CWnd: made from a template in attach-next mode, so that the object
// stands in front of the dialog manager and sees WM_INITDIALOG in its message map.
#include "afx_entry_guard.h"
#include "afxwin.h"

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Everything the object handles has gone through AfxWndProc before the dialog manager
    // calls this: what is left is the dialog manager's default.
    return KvGuardDialogProc(hWnd, nMsg, wParam, lParam, [] { return static_cast<INT_PTR>(FALSE); });
}

BOOL CWnd::CreateDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, MAKEINTRESOURCEA(5));  // RT_DIALOG
    if (!hResource) return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    const void* pTemplate = hTemplate ? ::LockResource(hTemplate) : nullptr;
    if (!pTemplate) return FALSE;
    return CreateDlgIndirect(static_cast<LPCDLGTEMPLATE>(pTemplate), pParentWnd, hInst);
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (!hInst) hInst = AfxGetResourceHandle();
    HWND hWnd = nullptr;
    BOOL bAttached = FALSE;
    {
        KvAttachNextWindow attach(this);
        if (!attach.Begun()) return FALSE;
        hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
        bAttached = attach.Attached();
    }
    if (!bAttached) {
        // A dialog the object did not get cannot be used either.
        if (hWnd) ::DestroyWindow(hWnd);
        return FALSE;
    }
    // A dialog that failed after it was attached (a control that could not be made) has
    // already run OnNcDestroy and PostNcDestroy: the object may be gone.
    return hWnd != nullptr;
}
