// Window handles and CWnd objects: the objects a thread owns (wnd_owners.h), the calling
// thread's temporary objects, attaching and subclassing.
#include "thread_state.h"
#include "wnd_owners.h"

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (CWnd* pWnd = FromHandlePermanent(hWnd)) return pWnd;
    return KvGetThreadState()->windows.FromHandle(hWnd);
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? kv_wnd_owners::Lookup(hWnd, ::GetCurrentThreadId()) : nullptr;
}

void PASCAL CWnd::DeleteTempMap() { KvGetThreadState()->windows.DeleteTemporaries(); }

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd) return FALSE;
    const DWORD dwThreadId = ::GetCurrentThreadId();
    // The window's messages are dispatched on its own thread, which would never find the
    // object in its map.
    if (::GetWindowThreadProcessId(hWndNew, nullptr) != dwThreadId) {
        KvRefuseMisuse("a window of another thread cannot be attached");
        return FALSE;
    }
    // A second object would take the first one's place and lose its window procedure.
    if (!kv_wnd_owners::Add(hWndNew, this, dwThreadId)) {
        KvRefuseMisuse("the window already has an object");
        return FALSE;
    }
    m_hWnd = KvFullHandle(hWndNew);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        if (kv_wnd_owners::OwnedOnOtherThread(hWnd, this)) {
            KvRefuseMisuse("a window object can only be detached on its own thread");
            return nullptr;
        }
        kv_wnd_owners::Remove(hWnd, this);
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
    if (m_hWnd && kv_wnd_owners::OwnedOnOtherThread(m_hWnd, this)) {
        KvRefuseMisuse("a window can only be unsubclassed on its own thread");
        return nullptr;
    }
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}
