// CControlBar: creation and destruction, styles, delayed showing, idle updates and the
// routing of its children's notifications to its owner.
#include <cstdlib>
#include <cstring>

#include "afxext.h"
#include "afx_window_handles.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

CControlBar::CControlBar() {
    // Windows 4 draws bars with a little room inside their borders.
    m_cxLeftBorder = m_cxRightBorder = 6;
    m_cyTopBorder = m_cyBottomBorder = 1;
}

CControlBar::~CControlBar() {
    // The window goes while the object is still a control bar (a floating bar takes its
    // floating frame along).
    if (m_hWnd) DestroyWindow();
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    // The drag context takes the bar out of its dock bar; with the context gone first, the
    // dock bar does no more than forget the bar.
    CDockContext* pDockContext = m_pDockContext;
    m_pDockContext = nullptr;
    delete pDockContext;
    free(m_pData);
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle) return;
    const DWORD dwOldStyle = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(dwOldStyle, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame ? pFrame : m_pDockSite;
}

BOOL CControlBar::IsFloating() const {
    if (IsDockBar()) return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar != nullptr && m_pDockBar->m_bFloating;
}

BOOL CControlBar::IsDockBar() const { return FALSE; }

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext) m_pDockContext = new CDockContext(this);
    if (!m_hWndOwner) m_hWndOwner = KvGetParent(m_hWnd);
}

BOOL CControlBar::AllocElements(int nElements, int cbElement) {
    free(m_pData);
    m_pData = nullptr;
    m_nCount = 0;
    if (nElements <= 0 || cbElement <= 0) return TRUE;
    m_pData = calloc(static_cast<size_t>(nElements), static_cast<size_t>(cbElement));
    if (!m_pData) return FALSE;
    m_nCount = nElements;
    return TRUE;
}

// ---- Delayed showing -------------------------------------------------------------------------

void CControlBar::DelayShow(BOOL bShow) {
    m_nStateFlags &= ~(delayHide | delayShow);
    const BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !bVisible) m_nStateFlags |= delayShow;
    if (!bShow && bVisible) m_nStateFlags |= delayHide;
}

BOOL CControlBar::IsVisible() const {
    if (m_nStateFlags & delayHide) return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
    DWORD dwStyle = (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (GetStyle() & WS_VISIBLE);
    if (!(m_nStateFlags & (delayHide | delayShow))) return dwStyle;
    const bool bVisible = (dwStyle & WS_VISIBLE) != 0;
    const bool bChange = (m_nStateFlags & delayHide) ? bVisible : !bVisible;
    if (!bChange) {
        // Already as asked.
        m_nStateFlags &= ~(delayHide | delayShow);
        return dwStyle;
    }
    // The layout sees the bar as it will be; only a real layout (not a query) makes it so.
    dwStyle ^= WS_VISIBLE;
    if (lpLayout->hDWP) {
        const UINT swp = bVisible ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
        m_nStateFlags &= ~(delayHide | delayShow);
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0,
                                          swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return dwStyle;
}

// ---- Window --------------------------------------------------------------------------------

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        if (!cs.lpszClass) return FALSE;
    }
    // Siblings overlap while bars move: each paints only its own area.
    cs.style |= WS_CLIPSIBLINGS;
    // A bar at one side gets the border lines of that side's look unless it chose its own.
    if (!(m_dwStyle & CBRS_BORDER_3D)) {
        DWORD dwBorders = 0;
        switch (m_dwStyle & (CBRS_BORDER_ANY | CBRS_ALIGN_ANY)) {
        case CBRS_LEFT:
        case CBRS_RIGHT: dwBorders = CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM; break;
        case CBRS_TOP: dwBorders = CBRS_BORDER_TOP; break;
        case CBRS_BOTTOM: dwBorders = CBRS_BORDER_BOTTOM; break;
        default: break;
        }
        if (dwBorders) m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | dwBorders | CBRS_BORDER_3D;
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CControlBar::DestroyWindow() {
    // The only bar of a floating frame leaves no frame behind.
    if (m_hWnd && IsFloating() && m_pDockBar->GetDockedCount() <= 1) {
        CFrameWnd* pFrame = GetDockingFrame();
        if (pFrame && pFrame->m_hWnd && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) return pFrame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
        // The bar's owner (its frame) handles what the bar does not.
        CWnd* pOwner = GetOwner();
        if (pOwner && pOwner->m_hWnd && pOwner->m_hWnd != m_hWnd) return pOwner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_dwStyle & CBRS_TOOLTIPS) EnableToolTips();
    // A bar made in a frame belongs to the frame's bars.
    CWnd* pParent = FromHandlePermanent(KvGetParent(m_hWnd));
    if (pParent && pParent->IsFrameWnd()) {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy() {
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

void CControlBar::OnPaint() {
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press on the bar itself (not on one of its tools) drags it.
    if (m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click on the bar itself docks or floats it; one on a tool (two quick clicks
    // on a toolbar button) is the tool's.
    if (m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

HBRUSH CControlBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT lResult = 0;
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return reinterpret_cast<HBRUSH>(lResult);
    // Labels and buttons sit on the bar's face colour; edits and lists keep their own.
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_DLG) {
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        return ::GetSysColorBrush(COLOR_BTNFACE);
    }
    return reinterpret_cast<HBRUSH>(Default());
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // A delayed show or hide that no layout has applied yet happens now.
    const BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    UINT swp = 0;
    if ((m_nStateFlags & delayHide) && bVisible) swp = SWP_HIDEWINDOW;
    if ((m_nStateFlags & delayShow) && !bVisible) swp = SWP_SHOWWINDOW;
    m_nStateFlags &= ~(delayShow | delayHide);
    if (swp) SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Only a bar that can be seen updates its tools: its dock bar must be visible too.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    if (m_pDockBar && !(m_pDockBar->GetStyle() & WS_VISIBLE)) return 0;
    CWnd* pOwner = GetOwner();
    CFrameWnd* pTarget = nullptr;
    if (pOwner) {
        CWnd* pPermanent = FromHandlePermanent(pOwner->m_hWnd);
        if (pPermanent && pPermanent->IsFrameWnd()) pTarget = static_cast<CFrameWnd*>(pPermanent);
    }
    if (!pTarget) pTarget = GetParentFrame();
    if (pTarget) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::OnInitialUpdate(WPARAM, LPARAM) {
    // The tools show their state before the bar is first seen.
    return OnIdleUpdateCmdUI(TRUE, 0);
}
