// DTKFrameWnd: the toolkit's docking frame.
#include "dtk_frame_wnd.h"

#include "dtk_aux_data.h"
#include "dtk_dock_state.h"
#include "dtk_frame_caption.h"
#include "dtk_frame_docking.h"

IMPLEMENT_DYNCREATE(DTKFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(DTKFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_NCPAINT, OnNcPaintMessage)
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_MESSAGE(WM_GETTEXT, OnGetTextMessage)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcButtonDown)
    ON_MESSAGE(WM_NCMBUTTONDOWN, OnNcButtonDown)
    ON_MESSAGE(WM_NCRBUTTONDOWN, OnNcButtonDown)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

DTKFrameWnd::DTKFrameWnd() : m_bWin4(LOBYTE(LOWORD(::GetVersion())) > 3) { m_rectLastLayout.SetRectEmpty(); }

void DTKFrameWnd::EnableDocking(DWORD dwDockStyle) { dtk_frame::EnableDocking(this, dwDockStyle); }

void DTKFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    CControlBar* pDockBar = nDockBarID ? GetControlBar(nDockBarID) : nullptr;
    DockControlBar(pBar, pDockBar && pDockBar->IsDockBar() ? static_cast<CDockBar*>(pDockBar) : nullptr, lpRect);
}

void DTKFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    dtk_frame::DockControlBar(this, pBar, pDockBar, lpRect);
}

void DTKFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    dtk_frame::ReDockControlBar(this, pBar, pDockBar, lpRect);
}

void DTKFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    dtk_frame::FloatControlBar(this, pBar, point, dwStyle);
}

void DTKFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    dtk_frame::ShowControlBar(this, pBar, bShow, bDelay);
}

void DTKFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                   int nThickness) {
    dtk_frame::DockControlBarAt(this, pBar, nDockBarID, nColumn, nRow, fWidthShare, nThickness);
}

void DTKFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout) return;
    CFrameWnd::RecalcLayout(bNotify);
    dtk_frame::FinishLayout(this, m_rectLastLayout);
}

void DTKFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
    if (!bPreview) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void DTKFrameWnd::LoadBarState(LPCTSTR lpszProfileName) { DTKLoadFrameBarState(this, m_pManager, lpszProfileName); }

void DTKFrameWnd::SaveBarState(LPCTSTR lpszProfileName) { DTKSaveFrameBarState(this, m_pManager, lpszProfileName); }

void DTKFrameWnd::SetDockState(DTKDockState& state) { DTKSetFrameDockState(this, m_pManager, state); }

void DTKFrameWnd::GetDockState(DTKDockState& state) { DTKGetFrameDockState(this, m_pManager, state); }

DTKControlBarManager* DTKFrameWnd::GetControlBarManager() { return m_pManager; }

void DTKFrameWnd::SetControlBarManager(DTKControlBarManager* pManager) { m_pManager = pManager; }

BOOL DTKFrameWnd::EnableCustomCaption(BOOL bEnable, BOOL bRedraw) {
    if (!m_bWin4) return FALSE;
    const BOOL bWas = m_bCustomCaption;
    m_bCustomCaption = bEnable;
    if (bRedraw && m_hWnd) dtk_caption::RepaintCaption(this);
    return bWas;
}

// ---- The custom caption ---------------------------------------------------------------------------

LRESULT DTKFrameWnd::OnNcPaintMessage(WPARAM wParam, LPARAM lParam) {
    if (!m_bCustomCaption) return Default();
    return dtk_caption::OnNcPaint(this, reinterpret_cast<HRGN>(wParam), m_nTitleAlign, m_bWin4, m_bCustomCaption);
}

BOOL DTKFrameWnd::OnNcActivate(BOOL bActive) {
    if (!m_bCustomCaption) return CFrameWnd::OnNcActivate(bActive);
    return static_cast<BOOL>(dtk_caption::OnNcActivate(this, bActive));
}

LRESULT DTKFrameWnd::OnSetTextMessage(WPARAM, LPARAM lParam) {
    if (!m_bCustomCaption) return Default();
    return dtk_caption::OnSetText(this, lParam, m_nTitleAlign, m_bWin4, m_bCustomCaption);
}

LRESULT DTKFrameWnd::OnGetTextMessage(WPARAM wParam, LPARAM lParam) { return DefWindowProc(WM_GETTEXT, wParam, lParam); }

LRESULT DTKFrameWnd::OnNcButtonDown(WPARAM, LPARAM) {
    if (m_bCustomCaption) dtk_caption::DrawCaption(this, m_nTitleAlign, m_bWin4, m_bCustomCaption);
    return Default();
}

void DTKFrameWnd::OnSysColorChange() {
    DTKRefreshAuxData();
    Default();
}
