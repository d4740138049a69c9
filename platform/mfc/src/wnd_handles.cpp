// The calling thread's map between window handles and CWnd objects, and subclassing.
#include "thread_state.h"

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return KvGetThreadState()->windows.FromHandle(hWnd); }

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? KvGetThreadState()->windows.LookupPermanent(hWnd) : nullptr;
}

void PASCAL CWnd::DeleteTempMap() { KvGetThreadState()->windows.DeleteTemporaries(); }

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd) return FALSE;
    m_hWnd = hWndNew;
    KvGetThreadState()->windows.SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        if (KvThreadState* state = KvPeekThreadState()) state->windows.RemovePermanent(hWnd, this);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC afxWndProc = AfxGetAfxWndProc();
    WNDPROC oldWndProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(afxWndProc)));
    if (!oldWndProc) {
        Detach();
        return FALSE;
    }
    // A window of one of our own classes already runs AfxWndProc: nothing stands behind it.
    if (oldWndProc != afxWndProc) m_pfnSuper = oldWndProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}
