// The bodies of DTKBarHostChild<TChild> (dtk_mdi_child_wnd.h), for the sources that make a
// class of it: its dock bar, its caption, and its size, closing and place acting on its bar.
#pragma once

#include "dtk_aux_data.h"
#include "dtk_dock_site.h"
#include "dtk_frame_docking.h"
#include "dtk_mdi_child_wnd.h"
#include <afx_window_handles.h>

BEGIN_TEMPLATE_MESSAGE_MAP(TChild, DTKBarHostChild<TChild>, TChild)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

template <class TChild>
DTKBarHostChild<TChild>::DTKBarHostChild() : m_wndToolkitDockBar(TRUE, TRUE) {}

template <class TChild>
BOOL DTKBarHostChild<TChild>::PreCreateWindow(CREATESTRUCT& cs) {
    if (!TChild::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

template <class TChild>
BOOL DTKBarHostChild<TChild>::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    // Made in the MDI frame first, so that it counts among that frame's bars.
    CWnd* pFrame = CWnd::FromHandlePermanent(KvGetParent(lpcs->hwndParent));
    if (!pFrame) return FALSE;
    if (!m_wndToolkitDockBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
    m_wndToolkitDockBar.SetParent(this);
    return TRUE;
}

template <class TChild>
void DTKBarHostChild<TChild>::RecalcLayout(BOOL bNotify) {
    if (this->m_bInRecalcLayout) return;
    TChild::RecalcLayout(bNotify);
    if (m_wndToolkitDockBar.m_hWnd) dtk_frame::TakeCaptionOf(this, &m_wndToolkitDockBar);
}

template <class TChild>
CControlBar* DTKBarHostChild<TChild>::HostedBar() const {
    if (!m_wndToolkitDockBar.m_hWnd || (m_wndToolkitDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) return nullptr;
    return dtk_frame::FirstDockedBar(&m_wndToolkitDockBar);
}

template <class TChild>
void DTKBarHostChild<TChild>::OnSize(UINT nType, int cx, int cy) {
    CControlBar* pBar = HostedBar();
    if (pBar && (pBar->GetStyle() & WS_VISIBLE)) {
        // The bar takes the size the child was given.
        const DTKAuxData aux = DTKGetAuxData();
        pBar->CalcDynamicLayout(cx + 2 * aux.cxBorder2, LM_MRUWIDTH | LM_COMMIT);
        pBar->CalcDynamicLayout(cy + 2 * aux.cyBorder2, LM_MRUWIDTH | LM_LENGTHY | LM_COMMIT);
    }
    TChild::OnSize(nType, cx, cy);
}

template <class TChild>
void DTKBarHostChild<TChild>::OnClose() {
    // Closing hides the bars; the child stays for them.
    if (CControlBar* pBar = HostedBar()) {
        this->MDIRestore();
        dtk_site::ShowControlBar(pBar->m_pDockSite, pBar, FALSE, FALSE);
    } else {
        m_wndToolkitDockBar.ShowAll(FALSE);
    }
}

template <class TChild>
void DTKBarHostChild<TChild>::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    TChild::OnWindowPosChanged(lpwndpos);
    CControlBar* pBar = HostedBar();
    if (!pBar || !pBar->m_pDockContext) return;
    CRect rect;
    this->GetWindowRect(&rect);
    pBar->m_pDockContext->m_ptMRUFloatPos = rect.TopLeft();
}

template <class TChild>
void DTKBarHostChild<TChild>::OnShowWindow(BOOL bShow, UINT nStatus) {
    TChild::OnShowWindow(bShow, nStatus);
    // The window menu lists the children that are seen.
    CMDIFrameWnd* pMainWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pMainWnd && pMainWnd->m_hWndMDIClient) ::PostMessageA(pMainWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}
