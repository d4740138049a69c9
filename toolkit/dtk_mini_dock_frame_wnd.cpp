// DTKMiniDockFrameWnd: the toolkit's floating frame.
#include "dtk_mini_dock_frame_wnd.h"

#include "dtk_frame_docking.h"

// Wraps a popup frame around one dock bar and passes presses on its caption and edges to the first
// bar docked there. Create makes the window and then the dock bar. Later layouts go through
// RecalcLayout or RecalcLayoutAt, and both end by giving the caption the dock bar's text. All
// three share m_bInRecalcLayout, which keeps one layout from starting inside another. The dock bar
// may not have a window yet when a layout runs, so its handle is tested before the caption is
// touched.
IMPLEMENT_DYNCREATE(DTKMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(DTKMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

DTKMiniDockFrameWnd::DTKMiniDockFrameWnd() : m_wndToolkitDockBar(TRUE, FALSE) {}

BOOL DTKMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    // No layout while the frame is made: the first docked bar brings one.
    m_bInRecalcLayout = TRUE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_BLOCKSYSMENU |
                    FWS_SNAPTOBARS;
    // With MFS_MOVEFRAME a press on an edge moves the frame, so a bar that cannot be resized gets
    // no sizing edge.
    if (!(dwBarStyle & CBRS_SIZE_DYNAMIC)) dwStyle |= MFS_MOVEFRAME;
    // A failed creation has deleted the frame already: nothing of it may be touched.
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", dwStyle, rectDefault, pParent)) return FALSE;
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        // Closing a floating frame hides its bars: the menu says so.
        const CString strHide = KvLoadLibraryString(AFX_IDS_HIDE, "&Hide");
        // The new item keeps the identifier SC_CLOSE, so choosing it still ends in OnClose. If the
        // string is empty, the system's own item stays.
        if (!strHide.IsEmpty()) {
            pSysMenu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
            pSysMenu->AppendMenu(MF_STRING | MF_ENABLED, SC_CLOSE, strHide);
        }
    }
    // The dock bar knows two directions: left or right alignment becomes CBRS_ALIGN_LEFT, and
    // anything else, bottom included, becomes CBRS_ALIGN_TOP.
    DWORD dwDockStyle = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    dwDockStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    // Made in the parent frame first, so that it counts among that frame's bars.
    if (!m_wndToolkitDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | dwDockStyle, AFX_IDW_DOCKBAR_FLOAT)) {
        // The frame goes with its window, as after a failed creation.
        m_bInRecalcLayout = FALSE;
        // The frame object is deleted during this call, so the layout flag is reset before it and
        // no member is used after it.
        DestroyWindow();
        return FALSE;
    }
    m_wndToolkitDockBar.SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

void DTKMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout) return;
    CMiniFrameWnd::RecalcLayout(bNotify);
    if (m_wndToolkitDockBar.m_hWnd) dtk_frame::TakeCaptionOf(this, &m_wndToolkitDockBar);
}

void DTKMiniDockFrameWnd::RecalcLayoutAt(int x, int y, int) {
    KvInLayoutGuard guard(m_bInRecalcLayout);
    // A call that comes during a running layout is dropped together with its x and y.
    if (guard.WasInLayout()) return;
    m_nIdleFlags &= ~(KV_IDLE_LAYOUT | KV_IDLE_NOTIFY);
    if (GetStyle() & FWS_SNAPTOBARS) {
        CRect rect(0, 0, 32767, 32767);
        // The query pass moves nothing: it shrinks the huge rectangle to the size the bars need.
        // The second pass places the bars in that size, and CalcWindowRect then adds caption and
        // borders to get the outer size for SetWindowPos.
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        SetWindowPos(nullptr, x, y, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
    if (m_wndToolkitDockBar.m_hWnd) dtk_frame::TakeCaptionOf(this, &m_wndToolkitDockBar);
}

CControlBar* DTKMiniDockFrameWnd::FirstToolkitBar() const { return dtk_frame::FirstDockedBar(&m_wndToolkitDockBar); }

// The base class is not called, so the window is not destroyed and the bars stay docked in it.
void DTKMiniDockFrameWnd::OnClose() { m_wndToolkitDockBar.ShowAll(FALSE); }

void DTKMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    BringWindowToTop();
    CControlBar* pBar = FirstToolkitBar();
    const bool bSizing = nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST;
    if (pBar && pBar->m_pDockContext) {
        if (nHitTest == HTCAPTION) {
            if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
            // A frame of several bars moves as a whole.
            if (!(m_wndToolkitDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
                // The drag context takes over the press; returning here keeps the mini frame from
                // starting a move of its own.
                pBar->m_pDockContext->StartDrag(point);
                return;
            }
        } else if (bSizing) {
            if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
            pBar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void DTKMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    CControlBar* pBar = FirstToolkitBar();
    if (nHitTest == HTCAPTION && pBar && pBar->m_pDockContext) {
        if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
        // In a frame of several bars the double click does nothing, but it is still used up by the
        // return below.
        if (!(m_wndToolkitDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) pBar->m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnNcLButtonDblClk(nHitTest, point);
}

void DTKMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM lParam) {
    // A press inside a child window does not reach the frame's own mouse handlers, so this
    // notification is what raises the frame then.
    if (message == WM_LBUTTONDOWN) BringWindowToTop();
    Default();
}
