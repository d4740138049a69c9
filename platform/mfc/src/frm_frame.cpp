// CFrameWnd: creation from resources, the view, activation and the frame's own window
// messages.
#include "afxext.h"
#include "afx_window_handles.h"

// Builds a frame window from a menu, accelerator, string and icon sharing one resource id, then
// keeps its active view, activation state and layout in step. LoadFrame reads the title and class
// first, calls Create, and loads the accelerators once the window exists. While Create runs,
// WM_CREATE leads through OnCreate to OnCreateHelper, which makes the client or view and lays it
// out. Afterwards the message handlers pass focus and activation on to the view in m_pViewActive
// and tell the floating windows about activation and enabling. The object deletes itself when its
// window goes, so a caller must not touch a frame whose creation failed.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Turns left/top/right/bottom into position and size: {10, 20, 110, 70} gives x 10, y 20, cx 100,
// cy 50. Only left is tested for CW_USEDEFAULT; then all four values become CW_USEDEFAULT, because
// subtracting the zero right and bottom of rectDefault would give a meaningless size.
KvCreateRect AFXAPI KvCreateRectOf(const RECT& rect) {
    if (rect.left == CW_USEDEFAULT) return KvCreateRect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return KvCreateRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The fallback text is used when the program's resources hold no string with this id, so callers
// get usable text either way.
CString AFXAPI KvLoadLibraryString(UINT nID, LPCTSTR lpszFallback) {
    CString text;
    if (!text.LoadString(nID)) text = lpszFallback;
    return text;
}

CFrameWnd::CFrameWnd() : m_rectBorder(0, 0, 0, 0), m_pFloatingFrameClass(RUNTIME_CLASS(CMiniDockFrameWnd)) {}

CFrameWnd::~CFrameWnd() {
    // Windows destroys the menu attached to a window along with that window, so the handle may be
    // dead by now. IsMenu avoids freeing it twice, and a menu still in place on the window is left
    // alone.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault) && ::GetMenu(m_hWnd) != m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::IsFrameWnd() const { return TRUE; }

// Frames must be allocated with new, since this runs both after the window is destroyed and
// directly from failure paths where no window was ever made.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        // Reached when PrepareLoadFrame found no icon and returned null, or when a caller named no
        // class.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (!hMenu) {
            // No window exists yet to trigger the deletion, so it is done by hand; a failed Create
            // thus deletes the frame on this path as on the others.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    const KvCreateRect place = KvCreateRectOf(rect);
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, place.x, place.y, place.cx, place.cy,
                  pParentWnd->GetSafeHwnd(), hMenu, pContext)) {
        // The object is gone already (PostNcDestroy); only the menu is left to free.
        if (hMenu) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Must run before Create, which needs both results: the title left in m_strTitle and the returned
// class name. Only the text before the first newline becomes the title, so "Editor\nDoc" gives
// "Editor"; without such a string m_strTitle stays as it was. Null means no icon was found, and
// PreCreateWindow then picks a class.
LPCTSTR CFrameWnd::PrepareLoadFrame(UINT nIDResource) {
    CString strFull;
    if (strFull.LoadString(nIDResource)) {
        const int nEnd = strFull.Find('\n');
        m_strTitle = nEnd >= 0 ? strFull.Left(nEnd) : strFull;
    }
    // The icon of the resource, when the program has one, is the class's icon.
    if (HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)))
        return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    return nullptr;
}

void CFrameWnd::FinishLoadFrame(UINT nIDResource, CCreateContext* pContext) {
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    // Without a context nobody else sends the first update.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    LPCTSTR lpszClass = PrepareLoadFrame(nIDResource);
    const bool bHasMenu =
        ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(4)) != nullptr;  // RT_MENU
    // A separate copy, because Create assigns its title argument to m_strTitle and should not be
    // handed that same string.
    const CString title = m_strTitle;
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParentWnd,
                bHasMenu ? MAKEINTRESOURCEA(nIDResource) : nullptr, 0, pContext))
        return FALSE;
    // Read only after Create succeeded, as the object no longer exists otherwise. The handle is
    // remembered so that this menu can be put back after another one was shown.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    FinishLoadFrame(nIDResource, pContext);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
    // A table is loaded once; a second call fails and leaves the first table in use.
    if (m_hAccelTable) return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// The view starts with an empty rectangle because RecalcLayout sizes it later, finding it by the
// id AFX_IDW_PANE_FIRST that OnCreateClient passes. A class not derived from CWnd is refused
// before any object is made.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CRuntimeClass* pClass = pContext->m_pNewViewClass;
    if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return nullptr;
    CWnd* pView = static_cast<CWnd*>(pClass->CreateObject());
    if (!pView) AfxThrowMemoryException();
    // A view owns itself like a frame: a failed creation deletes it through PostNcDestroy.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    // The first view becomes the active one silently; no activation call is made here, and later
    // views do not replace it.
    if (!m_pViewActive) m_pViewActive = pView;
    return pView;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // With -1 the frame's state decides: hidden is shown normally, iconic is restored. A frame
    // already visible and not iconic keeps -1, so it is neither shown again nor brought to the
    // top.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

CWnd* CFrameWnd::GetActiveView() const {
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) return m_pViewActive;
    return nullptr;
}

// Switches the active view and tells the old and new one through KvViewActivation, where they
// implement it. With bNotify false the pointer changes but no view is called and no focus moves. A
// view without that interface gets the focus instead, provided the frame is visible.
void CFrameWnd::SetActiveView(CWnd* pViewNew, BOOL bNotify) {
    CWnd* pViewOld = GetActiveView();
    auto* pNotifyOld = dynamic_cast<KvViewActivation*>(pViewOld);
    auto* pNotifyNew = dynamic_cast<KvViewActivation*>(pViewNew);
    if (pViewOld == pViewNew && pNotifyNew) return;  // a view is not activated twice
    // Cleared before the old view is told, so GetActiveView returns null during that call; the new
    // view is recorded before its own notification.
    m_pViewActive = nullptr;
    if (bNotify && pNotifyOld && pViewOld != pViewNew) pNotifyOld->KvViewActivated(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (!bNotify || !pViewNew) return;
    if (pNotifyNew) {
        pNotifyNew->KvViewActivated(TRUE, pViewNew, pViewOld);
    } else if (pViewNew->m_hWnd && ::GetFocus() != pViewNew->m_hWnd && IsWindowVisible()) {
        pViewNew->SetFocus();
    }
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// ---- Messages -----------------------------------------------------------------------------------

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return OnCreateHelper(lpCreateStruct, static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams));
}

// Shared with CMDIChildWnd, which finds the context elsewhere in the creation block. Returning -1
// makes the window creation fail. The layout comes last because the client or view must exist to
// be placed, and the idle message is posted so that it is handled after creation.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpCreateStruct, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Hidden frames and floating frames too get their idle updates (delayed layouts, shows).
    KvAddIdleFrame(this);
    if (!OnCreateClient(lpCreateStruct, pContext)) return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

void CFrameWnd::OnDestroy() {
    DestroyDockBars();
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no useful client area, so the bars and view keep their places until it
    // is restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The frame does not keep the keyboard focus while it has a live view; it hands it straight
    // on.
    if (CWnd* pView = GetActiveView()) {
        pView->SetFocus();
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // A view covers what the bars leave: erasing under it only flickers.
    CWnd* pView = GetActiveView();
    if (pView && pView->IsWindowVisible()) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // The floating windows look as active as their frame, unless one of them took over.
    const bool bToOwnFloating = pWndOther && KvGetWindow(pWndOther->m_hWnd, GW_OWNER) == m_hWnd;
    if (nState != WA_INACTIVE)
        NotifyFloatingWindows(FS_ACTIVATE);
    else if (!bToOwnFloating)
        NotifyFloatingWindows(FS_DEACTIVATE);
    // The active view hears of it, and comes back active with its frame.
    CFrameWnd* pActiveFrame = GetActiveFrame();
    CWnd* pView = pActiveFrame ? pActiveFrame->GetActiveView() : nullptr;
    if (auto* pNotify = dynamic_cast<KvViewActivation*>(pView)) {
        // Passing the same view as new and old marks a return of the whole frame rather than a
        // switch between views. KvFrameActivated follows in every case, deactivation and minimised
        // frames included.
        if (nState != WA_INACTIVE && !bMinimized) pNotify->KvViewActivated(TRUE, pView, pView);
        pNotify->KvFrameActivated(nState, this);
    }
}

void CFrameWnd::OnEnable(BOOL bEnable) {
    CWnd::OnEnable(bEnable);
    NotifyFloatingWindows(bEnable ? FS_ENABLE : FS_DISABLE);
}
