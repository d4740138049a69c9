// CMiniDockFrameWnd: the floating frame of control bars.
#include "afxext.h"

// Holds floating control bars in a small popup frame around one embedded dock bar. Create makes
// the frame, then the dock bar, and moves the dock bar inside; layouts then size the frame to its
// bars and copy the dock bar's text to the caption. Mouse presses on the caption or border go to
// the first bar's dock context, which drags, resizes or docks it, while closing only hides the
// bars.
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    // No layout while the frame is being made: the first docked bar brings one.
    m_bInRecalcLayout = TRUE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                    MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // A bar that takes any shape is resized by the frame's border.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC) dwStyle &= ~MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", dwStyle, rectDefault, pParent)) return FALSE;  // gone already

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        // Closing a floating frame hides its bars: the menu says so.
        pSysMenu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
        pSysMenu->AppendMenu(MF_STRING | MF_ENABLED, SC_CLOSE, KvLoadLibraryString(AFX_IDS_HIDE, "&Hide"));
    }
    // Only the orientation counts in here: left and right both become CBRS_ALIGN_LEFT, anything
    // else CBRS_ALIGN_TOP. A bar aligned right thus gets a left-aligned dock bar.
    DWORD dwDockStyle = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    // Kept on the dock bar because the mouse handlers test it to tell a frame of several bars from
    // a single one.
    dwDockStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    // Made in the parent frame first, so that it counts among that frame's bars.
    if (!m_wndDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | dwDockStyle, AFX_IDW_DOCKBAR_FLOAT)) {
        // Reset before DestroyWindow, since the frame deletes itself there and no member may be
        // touched afterwards.
        m_bInRecalcLayout = FALSE;
        DestroyWindow();
        return FALSE;
    }
    // From here on GetFloatingDockBar can find the dock bar, as it looks among this frame's
    // children by id.
    m_wndDockBar.SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

CDockBar* CMiniDockFrameWnd::GetFloatingDockBar() const {
    return static_cast<CDockBar*>(FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
}

CControlBar* CMiniDockFrameWnd::FirstDockedBar() const {
    CDockBar* pDockBar = GetFloatingDockBar();
    if (!pDockBar) return nullptr;
    // The scan starts at position 1 and passes over positions that yield no bar.
    for (int nPos = 1; nPos < pDockBar->m_arrBars.GetSize(); ++nPos)
        if (CControlBar* pBar = pDockBar->GetDockedControlBar(nPos)) return pBar;
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
    // Also holds back layouts while Create has the flag set, when the dock bar is not in place
    // yet.
    if (m_bInRecalcLayout) return;
    CMiniFrameWnd::RecalcLayout(bNotify);
    if (CDockBar* pDockBar = GetFloatingDockBar()) {
        char title[MAX_PATH] = {};
        pDockBar->GetWindowText(title, static_cast<int>(sizeof title));
        CString current;
        GetWindowText(current);
        // The caption is set only when it differs, sparing a repaint at each layout.
        if (current != title) SetWindowText(title);
    }
}

// The base handler, which would destroy the window, is deliberately not called.
void CMiniDockFrameWnd::OnClose() {
    if (CDockBar* pDockBar = GetFloatingDockBar()) pDockBar->ShowAll(FALSE);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    CDockBar* pDockBar = GetFloatingDockBar();
    CControlBar* pBar = FirstDockedBar();
    // The hit codes of the sizing borders and corners are consecutive, so a range test covers them
    // all.
    const bool bSizing = nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST;
    if (pBar && pBar->m_pDockContext && (nHitTest == HTCAPTION || bSizing)) {
        if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
        if (bSizing) {
            pBar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
        // A frame of several bars moves as a whole.
        if (!(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)) {
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
    }
    // Frames of several bars, and those without a dock context, get the system's own handling.
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    CDockBar* pDockBar = GetFloatingDockBar();
    CControlBar* pBar = FirstDockedBar();
    // The dock bar needs no null test of its own, because FirstDockedBar finds a bar only through
    // it.
    if (nHitTest == HTCAPTION && pBar && pBar->m_pDockContext && !(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)) {
        if (CWnd* pTop = GetTopLevelParent()) pTop->SetForegroundWindow();
        pBar->m_pDockContext->ToggleDocking();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}
