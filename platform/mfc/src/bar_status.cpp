// CStatusBar: a control bar over the common status control, its panes bound to commands.
#include "afxext.h"
#include "afx_window_handles.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_panes(this) {
    // The control draws its own panes: the bar keeps only a line of room above them.
    m_cxLeftBorder = m_cxRightBorder = m_cyBottomBorder = 0;
    m_cyTopBorder = 2;
}

CStatusBar::~CStatusBar() { m_panes.Reallocate(0); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame places the control: it must not place itself.
    DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (pParentWnd->GetStyle() & WS_THICKFRAME) dwWindowStyle |= SBARS_SIZEGRIP;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::Create(STATUSCLASSNAMEA, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // A status bar at the bottom draws no border of its own above the control's.
    if ((m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) == CBRS_BOTTOM) m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CControlBar::PreCreateWindow(cs);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CalcInsideRect(rect, TRUE);
    return m_panes.SetIndicators(lpIDArray, nIDCount, rect);
}

UINT CStatusBar::GetItemID(int nIndex) const { return m_panes.GetPane(nIndex)->nID; }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    ::SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const AFX_STATUSPANE* pPane = m_panes.GetPane(nIndex);
    nID = pPane->nID;
    nStyle = pPane->nStyle;
    cxWidth = pPane->cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    AFX_STATUSPANE* pPane = m_panes.GetPane(nIndex);
    pPane->nID = nID;
    BOOL bLayout = m_panes.SetPaneStyle(nIndex, nStyle);
    if (pPane->cxText != cxWidth) {
        pPane->cxText = cxWidth;
        bLayout = TRUE;
    }
    if (bLayout) UpdateAllPanes(TRUE, FALSE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return m_panes.GetPane(nIndex)->nStyle; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (m_panes.SetPaneStyle(nIndex, nStyle)) UpdateAllPanes(TRUE, FALSE);
}

CString CStatusBar::GetPaneText(int nIndex) const { return m_panes.GetPane(nIndex)->strText; }

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = m_panes.GetPane(nIndex)->strText; }

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    return m_panes.SetPaneText(nIndex, lpszNewText, bUpdate);
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
    CRect rect;
    if (bUpdateRects) {
        GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
    }
    m_panes.UpdateAllPanes(bUpdateRects, bUpdateText, rect);
}

void CStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    CControlBar::CalcInsideRect(rect, bHorz);
    // The size grip takes the right end while the frame can be sized.
    if (!(GetStyle() & SBARS_SIZEGRIP) || ::IsZoomed(KvGetParent(m_hWnd))) return;
    int borders[3] = {0, 0, 0};
    ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    rect.right -= borders[0] + ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER) * 2;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    if (!bHorz) return CSize(0, 0);
    // One line of the control's font, with the control's borders.
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont ? static_cast<HGDIOBJ>(hFont) : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(nullptr, hDC);
    int borders[3] = {0, 0, 0};
    ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    CRect rectInside(0, 0, 0, 0);
    CControlBar::CalcInsideRect(rectInside, TRUE);
    int cy = tm.tmHeight - tm.tmInternalLeading - 1 + (borders[1] + ::GetSystemMetrics(SM_CYBORDER)) * 2 -
             rectInside.Height();
    if (cy < m_nMinHeight) cy = m_nMinHeight;
    return CSize(32767, cy);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes.GetPane(static_cast<int>(state.m_nIndex))->nID;
        // The bar's own handlers first, then its frame's.
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CControlBar::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CStatusBar::OnNcHitTest(CPoint) {
    const LRESULT nHit = Default();
    return nHit == HTBOTTOMRIGHT ? nHit : HTCLIENT;
}

void CStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The bar's margins lie outside the control's client area.
    CRect rect(0, 0, 0, 0);
    CControlBar::CalcInsideRect(rect, TRUE);
    lpncsp->rgrc[0].left += rect.left;
    lpncsp->rgrc[0].top += rect.top - 2;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

void CStatusBar::OnNcPaint() { EraseNonClient(); }

void CStatusBar::OnPaint() {
    // Texts set "later" are sent before the control paints.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) { return m_panes.SetText(reinterpret_cast<LPCTSTR>(lParam)); }

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    return m_panes.GetText(wParam, reinterpret_cast<LPTSTR>(lParam));
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return m_panes.GetTextLength(); }

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM) {
    const LRESULT lResult = Default();
    if (lResult) m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---- Command user interface of a pane ---------------------------------------------------------

void CStatusCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
    const UINT nStyle = pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    pBar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? nStyle : nStyle | SBPS_DISABLED);
}

void CStatusCmdUI::SetCheck(int nCheck) {
    CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
    const UINT nStyle = pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    pBar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? nStyle | SBPS_POPOUT : nStyle);
}

void CStatusCmdUI::SetText(LPCTSTR lpszText) {
    static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE);
}
