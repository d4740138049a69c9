// CFrameWnd's layout: bars first, then the view in what they leave; delayed layouts, titles,
// menus and shows at idle time.
#include "afxext.h"

void CFrameWnd::RecalcLayout(BOOL bNotify) {
    KvInLayoutGuard guard(m_bInRecalcLayout);
    if (guard.WasInLayout()) return;
    // A layout asked for earlier is done by this one.
    if (m_nIdleFlags & KV_IDLE_NOTIFY) bNotify = TRUE;
    m_nIdleFlags &= ~(KV_IDLE_LAYOUT | KV_IDLE_NOTIFY);
    (void)bNotify;  // nothing outside the frame listens to layouts yet

    if (GetStyle() & FWS_SNAPTOBARS) {
        // The frame takes the size its bars need.
        CRect rect(0, 0, 32767, 32767);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
    } else {
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= KV_IDLE_LAYOUT | (bNotify ? KV_IDLE_NOTIFY : 0); }

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt) {
    if (hMenuAlt) m_hMenuDefault = hMenuAlt;
    m_nIdleFlags |= KV_IDLE_MENU;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    const UINT nFlags = m_nIdleFlags;
    m_nIdleFlags = 0;
    if (nFlags & KV_IDLE_MENU) OnUpdateFrameMenu(nullptr);
    if (nFlags & KV_IDLE_TITLE) OnUpdateFrameTitle(TRUE);
    if (nFlags & (KV_IDLE_LAYOUT | KV_IDLE_NOTIFY)) {
        RecalcLayout((nFlags & KV_IDLE_NOTIFY) != 0);
        UpdateWindow();
    }
    // A floating frame shown or hidden "later" (its bar's delayed show).
    if (m_nShowDelay >= 0) {
        const int nCmdShow = m_nShowDelay;
        m_nShowDelay = -1;
        ShowWindow(nCmdShow);
    }
    if (m_nIDTracking != m_nIDLastMessage) SetMessageText(m_nIDTracking);
    return 0;
}
