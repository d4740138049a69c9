// The toolkit's MDI children: the plain one and the one that hosts a bar.
#include "dtk_mdi_child_wnd.h"

#include "dtk_aux_data.h"
#include "dtk_dock_site.h"
#include "dtk_frame_docking.h"
#include "dtk_mdi_frame_wnd.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNCREATE(DTKMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(DTKMDIChildWnd, CMDIChildWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_CHILDACTIVATE()
END_MESSAGE_MAP()

void DTKMDIChildWnd::TakeActiveFromFloatingFrame() {
    if (DTKMDIFrameWnd* pFrame = DYNAMIC_DOWNCAST(DTKMDIFrameWnd, GetMDIFrame())) pFrame->ActivateFloatingFrame(nullptr);
}

int DTKMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int nResult = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult != MA_NOACTIVATE && nResult != MA_NOACTIVATEANDEAT) TakeActiveFromFloatingFrame();
    return nResult;
}

void DTKMDIChildWnd::OnChildActivate() {
    CMDIChildWnd::OnChildActivate();
    TakeActiveFromFloatingFrame();
}

// ---- The child that hosts a bar ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(DTKControlBarMDIChildWnd, DTKMDIChildWnd)

BEGIN_MESSAGE_MAP(DTKControlBarMDIChildWnd, DTKMDIChildWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

DTKControlBarMDIChildWnd::DTKControlBarMDIChildWnd() : m_wndToolkitDockBar(TRUE, TRUE) {}

BOOL DTKControlBarMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!DTKMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

BOOL DTKControlBarMDIChildWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    // Made in the MDI frame first, so that it counts among that frame's bars.
    CWnd* pFrame = CWnd::FromHandlePermanent(KvGetParent(lpcs->hwndParent));
    if (!pFrame) return FALSE;
    if (!m_wndToolkitDockBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
    m_wndToolkitDockBar.SetParent(this);
    return TRUE;
}

void DTKControlBarMDIChildWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout) return;
    DTKMDIChildWnd::RecalcLayout(bNotify);
    if (m_wndToolkitDockBar.m_hWnd) dtk_frame::TakeCaptionOf(this, &m_wndToolkitDockBar);
}

CControlBar* DTKControlBarMDIChildWnd::HostedBar() const {
    if (!m_wndToolkitDockBar.m_hWnd || (m_wndToolkitDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) return nullptr;
    return dtk_frame::FirstDockedBar(&m_wndToolkitDockBar);
}

void DTKControlBarMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    CControlBar* pBar = HostedBar();
    if (pBar && (pBar->GetStyle() & WS_VISIBLE)) {
        // The bar takes the size the child was given.
        const DTKAuxData aux = DTKGetAuxData();
        pBar->CalcDynamicLayout(cx + 2 * aux.cxBorder2, LM_MRUWIDTH | LM_COMMIT);
        pBar->CalcDynamicLayout(cy + 2 * aux.cyBorder2, LM_MRUWIDTH | LM_LENGTHY | LM_COMMIT);
    }
    DTKMDIChildWnd::OnSize(nType, cx, cy);
}

void DTKControlBarMDIChildWnd::OnClose() {
    // Closing hides the bars; the child stays for them.
    if (CControlBar* pBar = HostedBar()) {
        MDIRestore();
        dtk_site::ShowControlBar(pBar->m_pDockSite, pBar, FALSE, FALSE);
    } else {
        m_wndToolkitDockBar.ShowAll(FALSE);
    }
}

void DTKControlBarMDIChildWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    DTKMDIChildWnd::OnWindowPosChanged(lpwndpos);
    CControlBar* pBar = HostedBar();
    if (!pBar || !pBar->m_pDockContext) return;
    CRect rect;
    GetWindowRect(&rect);
    pBar->m_pDockContext->m_ptMRUFloatPos = rect.TopLeft();
}

void DTKControlBarMDIChildWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    DTKMDIChildWnd::OnShowWindow(bShow, nStatus);
    // The window menu lists the children that are seen.
    CMDIFrameWnd* pMainWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pMainWnd && pMainWnd->m_hWndMDIClient) ::PostMessageA(pMainWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}
