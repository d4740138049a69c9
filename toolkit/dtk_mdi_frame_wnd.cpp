// DTKMDIFrameWnd: the toolkit's MDI frame: bars in MDI children, the active floating frame.
#include "dtk_mdi_frame_wnd.h"

#include <algorithm>

#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_frame_docking.h"
#include <afx_window_handles.h>

// Hosts bars in MDI children of the main window, and lets a floating frame stand as the active
// frame in place of an MDI child. Floating a bar in, or restoring one from a layout, makes a child
// whose dock bar takes the bar. The active floating frame is kept as a window handle:
// SetActiveFloatingFrame and ActivateFloatingFrame change it, and GetActiveFrame prefers it, which
// is how F1 help reaches that frame first.
IMPLEMENT_DYNCREATE(DTKMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(DTKMDIFrameWnd, CMDIFrameWnd)
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_MESSAGE(WM_DTK_BARCONTEXTMENU, OnBarContextMenu)
    ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnArrangeChildren)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateArrangeChildren)
END_MESSAGE_MAP()

void DTKMDIFrameWnd::ReDockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                        int nThickness) {
    BeforeDock(pBar);
    dtk_frame::DockControlBarAt(this, pBar, nDockBarID, nColumn, nRow, fWidthShare, nThickness);
}

// ---- Bars in MDI children -------------------------------------------------------------------------

CFrameWnd* DTKMDIFrameWnd::CreateBarMDIChild(DWORD, DWORD) {
    // Null means that no child was made, and callers must expect it: restoring a layout then
    // floats the bar in an ordinary floating frame.
    if (!m_pBarChildClass) return nullptr;
    CObject* pObject = m_pBarChildClass->CreateObject();
    if (!pObject) AfxThrowMemoryException();
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pObject);
    if (!pChild) {
        // No window exists yet, so a plain delete is enough here.
        delete pObject;
        return nullptr;
    }
    // A failed load has deleted the child already.
    if (!pChild->LoadFrame(DTK_IDR_BAR_MDI_CHILD,
                           WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | FWS_SNAPTOBARS, this))
        return nullptr;
    return pChild;
}

namespace {

// The next cascade coordinate: a step on, back at the start once it passes the far edge less
// the start margin.
int NextCascade(int nNow, int nStep, int nExtent, int nStart) {
    const int nNext = nNow + nStep;
    // With step 20, extent 300 and start 10 the limit is 290: 270 goes on to 290, but 280 would
    // give 300 and so returns to 10.
    return nNext > nExtent - nStart ? nStart : nNext;
}

// The MDI child that hosts a bar alone in a dock bar allowing a side of dwStyle, or null.
CFrameWnd* OwnChildOf(CControlBar* pBar, DWORD dwStyle) {
    CDockBar* pDockBar = pBar->m_pDockBar;
    // Just one docked bar is allowed, because the caller moves the whole child and would carry
    // other bars along.
    if (!pDockBar || !DTKIsBarInMDIChild(pBar) || pDockBar->GetDockedCount() != 1) return nullptr;
    if (!(dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY)) return nullptr;
    return pDockBar->GetParentFrame();
}

}  // namespace

void DTKMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle) {
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    if (pToolkitBar) pToolkitBar->OnEnterMDIChild();

    CRect rectClient;
    ::GetClientRect(m_hWndMDIClient, &rectClient);
    CPoint point(x, y);
    // One negative coordinate is enough to ask for the next cascade place, which is already in the
    // MDI client's terms; other points come in screen terms and are converted. The two cascade
    // coordinates wrap separately, so they can return to the start at different times.
    if (x < 0 || y < 0) {
        point = CPoint(m_nNextCascadeX, m_nNextCascadeY);
        m_nNextCascadeX = NextCascade(m_nNextCascadeX, kCascadeStepX, rectClient.Width(), kCascadeStart);
        m_nNextCascadeY = NextCascade(m_nNextCascadeY, kCascadeStepY, rectClient.Height(), kCascadeStart);
    } else {
        ::ScreenToClient(m_hWndMDIClient, &point);
    }
    // The corner is held within the client area: in a client 800 wide, -30 becomes 0 and 950
    // becomes 800.
    point.x = std::min<LONG>(std::max<LONG>(point.x, 0), rectClient.Width());
    point.y = std::min<LONG>(std::max<LONG>(point.y, 0), rectClient.Height());

    // A bar already alone in a suitable child keeps it, and the child only moves, without changing
    // its size.
    if (CFrameWnd* pChild = OwnChildOf(pBar, dwStyle)) {
        pChild->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pChild->RecalcLayout();
        pChild->UpdateWindow();
        return;
    }
    CFrameWnd* pChild = CreateBarMDIChild(dtk_frame::FloatingStyle(pBar, dwStyle), 0);
    if (!pChild) return;
    // The new child (which has no owner yet) routes its commands through the bar.
    pChild->SetOwner(pBar);
    HWND hDockBar = ::GetDlgItem(pChild->m_hWnd, AFX_IDW_DOCKBAR_FLOAT);
    auto* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, CWnd::FromHandlePermanent(hDockBar));
    if (!pDockBar) return;
    // The bar is docked and the child laid out before it is shown, and SW_SHOWNA shows it without
    // activating it.
    pDockBar->DockControlBar(pBar, nullptr);
    pChild->RecalcLayout();
    pChild->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pChild->ShowWindow(SW_SHOWNA);
    pChild->UpdateWindow();
}

void DTKMDIFrameWnd::FloatControlBarFromMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle) {
    if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar)) pToolkitBar->OnLeaveMDIChild();
    // A bar in an MDI child always gets a floating frame of its own.
    dtk_frame::FloatControlBar(this, pBar, CPoint(x, y), dwStyle);
}

CDockBar* DTKMDIFrameWnd::CreateBarMDIChildForLayout(BOOL bHorz) {
    // The child is returned empty and not shown; DTKSetFrameDockState fills its dock bar, then
    // places it and shows it if it was saved visible.
    CFrameWnd* pChild = CreateBarMDIChild(bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT, 0);
    if (!pChild) return nullptr;
    auto* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, CWnd::FromHandlePermanent(::GetDlgItem(pChild->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
    if (!pDockBar) {
        // A child without its dock bar could hold nothing, so it is destroyed, and null makes the
        // caller fall back to a floating frame.
        pChild->DestroyWindow();
        return nullptr;
    }
    // CreateBarMDIChild makes no use of its style argument, so the side is set on the dock bar
    // here, replacing the old alignment bits.
    pDockBar->m_dwStyle = (pDockBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    return pDockBar;
}

void DTKMDIFrameWnd::PlaceBarMDIChild(CFrameWnd* pChild, CPoint ptMainClient) {
    CWnd* pMainWnd = AfxGetMainWnd();
    ::ClientToScreen(pMainWnd ? pMainWnd->m_hWnd : m_hWnd, &ptMainClient);
    // Where the dock bar lies inside the child's window, once the child is laid out.
    pChild->RecalcLayout();
    CRect rectChild, rectDockBar;
    pChild->GetWindowRect(&rectChild);
    HWND hDockBar = ::GetDlgItem(pChild->m_hWnd, AFX_IDW_DOCKBAR_FLOAT);
    // Without a dock bar the offset becomes zero, and the child's own corner goes to the point.
    if (!hDockBar || !::GetWindowRect(hDockBar, &rectDockBar)) rectDockBar = rectChild;
    // The recorded point is the dock bar's corner, not the child's. With the child at (100,100)
    // and its dock bar at (104,127), a wanted (300,200) puts the child at (296,173), still in
    // screen terms.
    CPoint point = ptMainClient - (rectDockBar.TopLeft() - rectChild.TopLeft());
    ::ScreenToClient(m_hWndMDIClient, &point);
    CRect rectClient;
    ::GetClientRect(m_hWndMDIClient, &rectClient);
    point.x = std::min<LONG>(std::max<LONG>(point.x, 0), rectClient.Width());
    point.y = std::min<LONG>(std::max<LONG>(point.y, 0), rectClient.Height());
    pChild->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- The window menu ----------------------------------------------------------------------------

BOOL DTKMDIFrameWnd::OnArrangeChildren(UINT nID) {
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    case ID_WINDOW_ARRANGE:
        ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
        return TRUE;
    default:
        // FALSE lets the framework go on looking for another handler.
        return FALSE;
    }
}

void DTKMDIFrameWnd::OnUpdateArrangeChildren(CCmdUI* pCmdUI) {
    BOOL bAnySeen = FALSE;
    // Hidden children do not count, and the walk stops at the first visible one.
    for (HWND hChild = KvGetWindow(m_hWndMDIClient, GW_CHILD); hChild && !bAnySeen;
         hChild = KvGetWindow(hChild, GW_HWNDNEXT))
        bAnySeen = ::IsWindowVisible(hChild);
    pCmdUI->Enable(bAnySeen);
}

// ---- The active floating frame ----------------------------------------------------------------------

CFrameWnd* DTKMDIFrameWnd::GetActiveFloatingFrame() const {
    if (!m_hWndActiveFloatingFrame) return nullptr;
    // The lookup by handle gives null once the frame's window is destroyed, so a closed floating
    // frame reads as none.
    return DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hWndActiveFloatingFrame));
}

void DTKMDIFrameWnd::SetActiveFloatingFrame(CFrameWnd* pFrame) {
    if (!pFrame) {
        // Clearing sends the old frame no message, unlike ActivateFloatingFrame, which deactivates
        // it.
        m_hWndActiveFloatingFrame = nullptr;
        OnUpdateFrameTitle(FALSE);
        return;
    }
    if (pFrame == GetActiveFloatingFrame()) return;
    // The handle is stored after the message returns, so during its handling
    // GetActiveFloatingFrame still gives the previous frame.
    pFrame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    m_hWndActiveFloatingFrame = pFrame->m_hWnd;
}

void DTKMDIFrameWnd::ActivateFloatingFrame(CFrameWnd* pFrame) {
    if (CFrameWnd* pOld = GetActiveFloatingFrame()) pOld->SendMessage(WM_ACTIVATE, WA_INACTIVE);
    if (pFrame) {
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
        ::SendMessageA(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
    } else {
        ::SendMessageA(m_hWndMDIClient, WM_NCACTIVATE, TRUE, 0);
    }
    // GetSafeHwnd accepts a null frame and then gives a null handle. It is stored before the title
    // and menu are updated, so that GetActiveFrame already answers with the new state.
    m_hWndActiveFloatingFrame = pFrame->GetSafeHwnd();
    OnUpdateFrameTitle(TRUE);
    OnUpdateFrameMenu(nullptr);
    DrawMenuBar();
}

CFrameWnd* DTKMDIFrameWnd::GetActiveFrame() {
    CFrameWnd* pFloating = GetActiveFloatingFrame();
    return pFloating ? pFloating : CMDIFrameWnd::GetActiveFrame();
}

// ---- Messages -------------------------------------------------------------------------------------------

void DTKMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE) return;
    // AfxGetMainWnd then gives the frame activated last, and saved places of bars in MDI children
    // are measured from that window. Deactivation leaves it unchanged.
    if (CWinThread* pThread = AfxGetThread()) pThread->m_pMainWnd = this;
}

LRESULT DTKMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    // F1 on a menu item: the help of the command it stands for.
    if (lParam == 0 && m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_IDLEMESSAGE)
        lParam = static_cast<LPARAM>(m_nIDLastMessage) + 0x10000;
    CFrameWnd* pActive = GetActiveFrame();
    // The frame must not send to itself, or this handler would call itself without end. If the
    // active frame does not handle the request, the default handling follows.
    if (pActive && pActive != this && pActive->SendMessage(WM_COMMANDHELP, wParam, lParam)) return TRUE;
    return Default();
}

LRESULT DTKMDIFrameWnd::OnBarContextMenu(WPARAM wParam, LPARAM lParam) {
    // The casts are unchecked: the sender must pass a DTKControlBar and a CMenu, both living until
    // the call returns. The menu is changed in place.
    auto* pBar = reinterpret_cast<DTKControlBar*>(wParam);
    auto* pMenu = reinterpret_cast<CMenu*>(lParam);
    if (!pBar || !pMenu) return 0;
    const BOOL bInMDIChild = pBar->IsInMDIChild();
    if (bInMDIChild) pMenu->EnableMenuItem(ID_DTK_ALLOW_DOCKING, MF_BYCOMMAND | MF_GRAYED);
    // Only bars with EXBS_MDIFLOAT get the extra item, whose check mark tells whether the bar is
    // in an MDI child now.
    if (pBar->GetExBarStyle() & EXBS_MDIFLOAT) {
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING | (bInMDIChild ? MF_CHECKED : MF_UNCHECKED), ID_DTK_FLOAT_IN_MAIN,
                          "Float In Main Window");
    }
    return 0;
}
