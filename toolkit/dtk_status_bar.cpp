// DTKStatusBar: a toolkit control bar over the status control, its panes bound to commands.
#include "dtk_status_bar.h"

#include "dtk_aux_data.h"
#include <afx_window_handles.h>

IMPLEMENT_DYNAMIC(DTKStatusBar, DTKControlBar)

BEGIN_MESSAGE_MAP(DTKStatusBar, DTKControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

DTKStatusBar::DTKStatusBar() : m_panes(this) {
    // The control draws its own panes: the bar keeps a line of room above them, and before
    // Windows 4 a little around them as well.
    m_cyTopBorder = 2;
    if (DTKGetAuxData().bWin4) {
        m_cxLeftBorder = m_cxRightBorder = m_cyBottomBorder = 0;
    } else {
        m_cxLeftBorder = m_cxRightBorder = 2;
        m_cyBottomBorder = 1;
    }
}

DTKStatusBar::~DTKStatusBar() { m_panes.Reallocate(0); }

BOOL DTKStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle;
    // The frame places the control: it must not place itself.
    DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (pParentWnd->GetStyle() & WS_THICKFRAME) dwWindowStyle |= SBARS_SIZEGRIP;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::Create(STATUSCLASSNAMEA, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL DTKStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // At the bottom under Windows 4 the control's own edge is the bar's border.
    if (DTKGetAuxData().bWin4 && (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) == (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return DTKControlBar::PreCreateWindow(cs);
}

BOOL DTKStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CalcInsideRect(rect, TRUE);
    return m_panes.SetIndicators(lpIDArray, nIDCount, rect);
}

UINT DTKStatusBar::GetItemID(int nIndex) const { return m_panes.GetPane(nIndex)->nID; }

void DTKStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const DTKStatusPane* pPane = m_panes.GetPane(nIndex);
    nID = pPane->nID;
    nStyle = pPane->nStyle;
    cxWidth = pPane->cxText;
}

void DTKStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    DTKStatusPane* pPane = m_panes.GetPane(nIndex);
    pPane->nID = nID;
    BOOL bLayout = m_panes.SetPaneStyle(nIndex, nStyle);
    if (pPane->cxText != cxWidth) {
        pPane->cxText = cxWidth;
        bLayout = TRUE;
    }
    if (bLayout) UpdateAllPanes(TRUE, FALSE);
}

UINT DTKStatusBar::GetPaneStyle(int nIndex) const { return m_panes.GetPane(nIndex)->nStyle; }

void DTKStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (m_panes.SetPaneStyle(nIndex, nStyle)) UpdateAllPanes(TRUE, FALSE);
}

CString DTKStatusBar::GetPaneText(int nIndex) const { return m_panes.GetPane(nIndex)->strText; }

void DTKStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = m_panes.GetPane(nIndex)->strText; }

BOOL DTKStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    return m_panes.SetPaneText(nIndex, lpszNewText, bUpdate);
}

void DTKStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
    CRect rect;
    if (bUpdateRects) {
        GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
    }
    m_panes.UpdateAllPanes(bUpdateRects, bUpdateText, rect);
}

void DTKStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    DTKControlBar::CalcInsideRect(rect, bHorz);
    // The size grip takes the right end while the frame can be sized.
    if (!(GetStyle() & SBARS_SIZEGRIP) || ::IsZoomed(KvGetParent(m_hWnd))) return;
    int borders[3] = {0, 0, 0};
    ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    rect.right -= borders[0] + ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER) * 2;
}

CSize DTKStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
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
    DTKControlBar::CalcInsideRect(rectInside, TRUE);
    int cy = tm.tmHeight - tm.tmInternalLeading - 1 + (borders[1] + ::GetSystemMetrics(SM_CYBORDER)) * 2 -
             rectInside.Height();
    if (cy < m_nMinHeight) cy = m_nMinHeight;
    return CSize(32767, cy);
}

void DTKStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    DTKStatusCmdUI state;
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

void DTKStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

BOOL DTKStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return DTKControlBar::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

void DTKStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- Window messages -------------------------------------------------------------------------------

LRESULT DTKStatusBar::OnNcHitTest(CPoint) {
    const LRESULT nHit = Default();
    return nHit == HTBOTTOMRIGHT ? nHit : HTCLIENT;
}

void DTKStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The bar's margins lie outside the control's client area.
    CRect rect(0, 0, 0, 0);
    DTKControlBar::CalcInsideRect(rect, TRUE);
    lpncsp->rgrc[0].left += rect.left;
    lpncsp->rgrc[0].top += rect.top - 2;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

void DTKStatusBar::OnNcPaint() { EraseNonClient(); }

void DTKStatusBar::OnPaint() {
    // Texts set for later are sent before the control paints.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void DTKStatusBar::OnSize(UINT nType, int cx, int cy) {
    DTKControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

void DTKStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    // The framework's handling must not see border lines of its own.
    const DWORD dwStyle = m_dwStyle;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    DTKControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}

LRESULT DTKStatusBar::OnSetText(WPARAM, LPARAM lParam) { return m_panes.SetText(reinterpret_cast<LPCTSTR>(lParam)); }

LRESULT DTKStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    return m_panes.GetText(wParam, reinterpret_cast<LPTSTR>(lParam));
}

LRESULT DTKStatusBar::OnGetTextLength(WPARAM, LPARAM) { return m_panes.GetTextLength(); }

LRESULT DTKStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM) {
    const LRESULT lResult = Default();
    if (lResult) m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---- Command user interface of a pane ---------------------------------------------------------------

void DTKStatusCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    DTKStatusBar* pBar = static_cast<DTKStatusBar*>(m_pOther);
    const UINT nStyle = pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    pBar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? nStyle : nStyle | SBPS_DISABLED);
}

void DTKStatusCmdUI::SetCheck(int nCheck) {
    DTKStatusBar* pBar = static_cast<DTKStatusBar*>(m_pOther);
    const UINT nStyle = pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    pBar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? nStyle | SBPS_POPOUT : nStyle);
}

void DTKStatusCmdUI::SetText(LPCTSTR lpszText) {
    static_cast<DTKStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE);
}
