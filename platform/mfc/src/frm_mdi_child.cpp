// CMDIChildWnd: made, activated and destroyed through the MDI client; its menu in the frame
// while it is active.
#include "afxext.h"
#include "afx_window_handles.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::~CMDIChildWnd() {
    // The shared menu goes with the child, unless a frame still shows it.
    if (m_hMenuShared && ::IsMenu(m_hMenuShared)) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (!pMainWnd || ::GetMenu(pMainWnd->GetSafeHwnd()) != m_hMenuShared) ::DestroyMenu(m_hMenuShared);
    }
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (!pParentWnd) pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (!pParentWnd || !::IsWindow(pParentWnd->m_hWndMDIClient)) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = lpszWindowName;
    const KvCreateRect place = KvCreateRectOf(rect);
    CREATESTRUCTA cs = {};
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.x = place.x;
    cs.y = place.y;
    cs.cx = place.cx;
    cs.cy = place.cy;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    MDICREATESTRUCTA mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    mcs.style = static_cast<DWORD>(cs.style);
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    HWND hWnd = nullptr;
    BOOL bAttached = FALSE;
    {
        // The client makes the window: the hook attaches it to this object.
        KvAttachNextWindow attach(this);
        if (!attach.Begun()) {
            PostNcDestroy();
            return FALSE;
        }
        hWnd = reinterpret_cast<HWND>(
            ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        bAttached = attach.Attached();
    }
    if (!bAttached) {
        if (hWnd) ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
        PostNcDestroy();
        return FALSE;
    }
    // Refused by the window itself (WM_CREATE returning -1): the object is gone already.
    if (!hWnd) return FALSE;
    // The client takes no extended style: it comes once the window exists.
    if (cs.dwExStyle) ModifyStyleEx(0, cs.dwExStyle, SWP_FRAMECHANGED);
    return TRUE;
}

namespace {

HMENU LoadMenuIfAny(UINT nIDResource) {
    HINSTANCE hInst = AfxGetResourceHandle();
    if (!::FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(4))) return nullptr;  // RT_MENU
    return ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
}

}  // namespace

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    LPCTSTR lpszClass = PrepareLoadFrame(nIDResource);
    const CString title = m_strTitle;
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext))
        return FALSE;
    m_hMenuShared = LoadMenuIfAny(nIDResource);
    FinishLoadFrame(nIDResource, pContext);
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The client hands the window a copy of the creation block; the context is its parameter.
    const auto* pMcs = static_cast<const MDICREATESTRUCTA*>(lpCreateStruct->lpCreateParams);
    return OnCreateHelper(lpCreateStruct, pMcs ? reinterpret_cast<CCreateContext*>(pMcs->lParam) : nullptr);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND hClient = KvGetParent(m_hWnd);
    HWND hFrame = hClient ? KvGetParent(hClient) : nullptr;
    return hFrame ? DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(hFrame)) : nullptr;
}

void CMDIChildWnd::MDIDestroy() { ::SendMessageA(KvGetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0); }

void CMDIChildWnd::MDIActivate() {
    ::SendMessageA(KvGetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
    ::SendMessageA(KvGetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() { ::SendMessageA(KvGetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }

BOOL CMDIChildWnd::DestroyWindow() {
    // Only the object that owns the window on this thread goes through the client; anything
    // else is refused or handled as for any window.
    if (!m_hWnd || CWnd::FromHandlePermanent(m_hWnd) != this) return CFrameWnd::DestroyWindow();
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CFrameWnd::ActivateFrame(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame) return;
    // Another child taking over puts up its own menu.
    if (!bActivate && pActivateWnd) return;
    HMENU hMenu = bActivate ? (hMenuAlt ? hMenuAlt : m_hMenuShared) : nullptr;
    if (!hMenu) hMenu = pFrame->m_hMenuDefault;
    if (hMenu) pFrame->MDISetMenu(hMenu, pFrame->GetWindowMenuPopup(hMenu));
}

void CMDIChildWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame && pFrame->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, hMenuAlt);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    CFrameWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system's child procedure: activation, maximising into the frame, the system menu.
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}
