// Creation and destruction of windows through CWnd. A thread-local CBT hook attaches the
// object to its window before the window's first message, so the object's message map sees
// WM_GETMINMAXINFO, WM_NCCREATE and WM_CREATE too.
#include "afx_entry_guard.h"
#include "module_cleanup.h"
#include "thread_state.h"
#include "wnd_access.h"
#include "wnd_owners.h"

namespace {

// Input-method windows are made by the system inside the first top-level window's creation;
// they are never ours.
bool IsSystemHelperWindow(HWND hWnd) {
    char name[32];
    if (!::GetClassNameA(hWnd, name, sizeof name)) return false;
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

// Whether hWnd is the window that the thread's pending creation waits for: in attach-next
// mode the first window that is not a system helper, else the one whose creation carries
// exactly what CreateEx passed.
bool IsAwaitedWindow(const KvPendingCreation* pending, HWND hWnd, const CREATESTRUCTA* cs) {
    if (IsSystemHelperWindow(hWnd)) return false;
    if (pending->bAttachNext) return true;
    return cs->hwndParent == pending->hWndParent && cs->hMenu == pending->hMenu &&
           cs->lpCreateParams == pending->lpParam;
}

// Attaches pWnd to its new window and puts the class library's procedure in front of the
// window's own. All of it is undone when PreSubclassWindow fails, so the creation fails
// cleanly instead of leaving a half-attached window.
bool AttachToNewWindow(CWnd* pWnd, HWND hWnd) {
    if (!pWnd->Attach(hWnd)) return false;
    WNDPROC afxWndProc = AfxGetAfxWndProc();
    WNDPROC oldWndProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(afxWndProc)));
    if (oldWndProc != afxWndProc) KvWndAccess::SuperProc(pWnd) = oldWndProc;
    struct Undo {
        CWnd* pWnd;
        WNDPROC oldWndProc;
        bool bDone = false;
        ~Undo() {
            if (bDone) return;
            ::SetWindowLongPtrA(pWnd->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc));
            KvWndAccess::SuperProc(pWnd) = nullptr;
            pWnd->Detach();
        }
    } undo{pWnd, oldWndProc};
    KvWndAccess::PreSubclass(pWnd);
    undo.bDone = true;
    return true;
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    return KvGuardHook(code, wParam, lParam, [&] {
        KvThreadState* state = KvGetThreadState();
        KvPendingCreation* pending = state->pPendingCreation;
        if (code == HCBT_CREATEWND && pending && !pending->bMatched) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            if (IsAwaitedWindow(pending, hWnd, cs)) {
                // One window only, whether the attach works or not: a failed attach leaves
                // the creation unattached, and its caller destroys the window.
                pending->bMatched = TRUE;
                pending->bAttached = AttachToNewWindow(pending->pWnd, hWnd);
            }
        }
        return ::CallNextHookEx(state->hHookCreation, code, wParam, lParam);
    });
}

}  // namespace

// The creation hook is installed while at least one creation on the thread waits; a
// creation started inside another's (a child made in OnCreate, a dialog made in
// OnInitDialog) stacks on it and is removed first.
BOOL KvBeginPendingCreation(KvPendingCreation* pending) {
    KvThreadState* state = KvGetThreadState();
    if (!state->hHookCreation) {
        state->hHookCreation = KvSetThreadHook(WH_CBT, CreationHook);
        if (!state->hHookCreation) return FALSE;
    }
    pending->pOuter = state->pPendingCreation;
    state->pPendingCreation = pending;
    return TRUE;
}

void KvEndPendingCreation(KvPendingCreation* pending) {
    KvThreadState* state = KvGetThreadState();
    if (state->pPendingCreation != pending) return;
    state->pPendingCreation = pending->pOuter;
    if (!state->pPendingCreation) {
        KvRemoveThreadHook(state->hHookCreation);
        state->hHookCreation = nullptr;
    }
}

KvAttachNextWindow::KvAttachNextWindow(CWnd* pWnd) {
    m_pending.pWnd = pWnd;
    m_pending.bAttachNext = TRUE;
    m_bBegun = KvBeginPendingCreation(&m_pending);
}

KvAttachNextWindow::~KvAttachNextWindow() {
    if (m_bBegun) KvEndPendingCreation(&m_pending);
}

namespace {

const char kDefaultClassName[] = "AfxWnd";

// The class of windows created without a class name: double clicks, arrow cursor.
LPCTSTR DefaultWindowClass() {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kDefaultClassName;
    return AfxRegisterClass(&wc) ? kDefaultClassName : nullptr;
}

}  // namespace

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
    if (!m_hWnd) return;
    CWnd* pOwner = nullptr;
    const DWORD dwOwner = kv_wnd_owners::OwnerThread(m_hWnd, &pOwner);
    // Only the object that owns the window destroys it; a temporary or foreign one does not.
    if (pOwner != this) return;
    if (dwOwner == ::GetCurrentThreadId()) {
        DestroyWindow();
        return;
    }
    // On the wrong thread the window cannot be destroyed: it stays with its thread, without
    // the object and with its own procedure back, so that nothing reaches the object later.
    KvReportMisuse("a window object was destroyed on another thread than its window's");
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    kv_wnd_owners::Remove(m_hWnd, this);
    m_hWnd = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        cs.lpszClass = DefaultWindowClass();
        if (!cs.lpszClass) return FALSE;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    // The window is recognised by exactly what this call passes.
    KvPendingCreation pending;
    pending.pWnd = this;
    pending.hWndParent = cs.hwndParent;
    pending.hMenu = cs.hMenu;
    pending.lpParam = cs.lpCreateParams;
    if (!KvBeginPendingCreation(&pending)) {
        PostNcDestroy();
        return FALSE;
    }
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    KvEndPendingCreation(&pending);
    if (!pending.bAttached) {
        // The system refused before any window existed (unknown class, bad parent); a
        // window the hook did not recognise cannot be used either.
        if (hWnd) ::DestroyWindow(hWnd);
        PostNcDestroy();
        return FALSE;
    }
    // A creation refused by the window itself (WM_CREATE returning -1) has already run
    // OnNcDestroy and PostNcDestroy: the object may be gone.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND hWnd = m_hWnd;
    if (kv_wnd_owners::OwnedOnOtherThread(hWnd, this)) {
        KvRefuseMisuse("a window can only be destroyed on its own thread");
        return FALSE;
    }
    const bool permanent = FromHandlePermanent(hWnd) == this;
    const bool temporary = KvGetThreadState()->windows.IsTemporary(this, hWnd);
    BOOL bResult = ::DestroyWindow(hWnd);
    // A permanent object was detached by OnNcDestroy (and may be gone). A temporary one
    // keeps its dead handle until idle time; any other loses it now.
    if (!permanent && !temporary) m_hWnd = nullptr;
    return bResult;
}

void CWnd::PostNcDestroy() {}

void CWnd::PreSubclassWindow() {}

void CWnd::OnNcDestroy() {
    KvRemoveIdleFrame(this);
    if (CWinThread* pThread = AfxGetThread()) {
        if (pThread->m_pMainWnd == this) {
            // The main window is gone: the thread's message loop ends.
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = nullptr;
        }
        if (pThread->m_pActiveWnd == this) pThread->m_pActiveWnd = nullptr;
    }

    // Let the original procedure see its last message, then put it back unless someone
    // subclassed the window after us.
    LONG_PTR procBefore = ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
    Default();
    if (m_pfnSuper && ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == procBefore)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    PostNcDestroy();
}
