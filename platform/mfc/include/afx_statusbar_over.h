// The bodies of KvStatusBarOver (afx_statusbar.h). Included by the one source of each status
// bar class, which instantiates the template over its control bar there
// ("template class KvStatusBarOver<CControlBar>;"); everything else sees the declarations only.
#pragma once

#include "afxext.h"
#include "afx_window_handles.h"

// Connects the status control's window messages and the bar's public calls to the pane table
// m_panes, and supplies the geometry the table needs. A resize, or a change of stretch style or
// width, goes through UpdateAllPanes, which measures the inside rectangle and has the table lay
// the panes out. Text is sent at once or marked and then flushed by OnPaint before the control
// draws. At idle, OnUpdateCmdUI walks the panes with a PaneCmdUI, whose overrides call back into
// the bar's own style and text setters.
BEGIN_TEMPLATE_MESSAGE_MAP(TBar, KvStatusBarOver<TBar>, TBar)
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

template <class TBar>
KvStatusBarOver<TBar>::KvStatusBarOver() : m_panes(this) {
    // The control draws its own panes: the bar keeps only a line of room above them.
    this->m_cxLeftBorder = this->m_cxRightBorder = this->m_cyBottomBorder = 0;
    // OnNcCalcSize takes the same 2 off the top margin, so the two numbers must change together.
    this->m_cyTopBorder = 2;
}

template <class TBar>
KvStatusBarOver<TBar>::~KvStatusBarOver() {
    // The element array behind m_panes belongs to the TBar base, which is still alive in this body
    // but not after it.
    m_panes.Reallocate(0);
}

template <class TBar>
BOOL KvStatusBarOver<TBar>::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The CBRS_* bits go to the bar and the remaining bits to the window. PreCreateWindow tests
    // m_dwStyle, so it must be set before creation starts.
    this->m_dwStyle = dwStyle & CBRS_ALL;
    // The frame places the control: it must not place itself.
    DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // Decided once, from the parent's style at creation; CalcInsideRect later reads the bit to
    // reserve room for the grip.
    if (pParentWnd->GetStyle() & WS_THICKFRAME) dwWindowStyle |= SBARS_SIZEGRIP;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The qualified call goes straight to CWnd's creation, past any Create of TBar. The rectangle
    // is empty because the frame sizes the bar later.
    return this->CWnd::Create(STATUSCLASSNAMEA, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

template <class TBar>
BOOL KvStatusBarOver<TBar>::PreCreateWindow(CREATESTRUCT& cs) {
    // The test is for equality: a bottom bar asked for with a further border bit does not match
    // and keeps its borders. The base call comes afterwards so that it sees the reduced style.
    if ((this->m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) == CBRS_BOTTOM)
        this->m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return TBar::PreCreateWindow(cs);
}

template <class TBar>
BOOL KvStatusBarOver<TBar>::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    CRect rect;
    this->GetWindowRect(&rect);
    // Only the size matters: a window at (100,500)-(740,520) becomes (0,0)-(640,20).
    rect.OffsetRect(-rect.left, -rect.top);
    CalcInsideRect(rect, TRUE);
    return m_panes.SetIndicators(lpIDArray, nIDCount, rect);
}

template <class TBar>
UINT KvStatusBarOver<TBar>::GetItemID(int nIndex) const {
    return m_panes.GetPane(nIndex)->nID;
}

// Asks the control and not the pane table, so the answer reflects the last layout sent, and a bad
// index does not throw here.
template <class TBar>
void KvStatusBarOver<TBar>::GetItemRect(int nIndex, LPRECT lpRect) const {
    ::SendMessageA(this->m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

template <class TBar>
void KvStatusBarOver<TBar>::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const AFX_STATUSPANE* pPane = m_panes.GetPane(nIndex);
    nID = pPane->nID;
    nStyle = pPane->nStyle;
    cxWidth = pPane->cxText;
}

template <class TBar>
void KvStatusBarOver<TBar>::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    // Throws on a bad index before anything has been changed.
    AFX_STATUSPANE* pPane = m_panes.GetPane(nIndex);
    pPane->nID = nID;
    // TRUE only when the stretch bit changed. It is combined with the width test so that changing
    // both costs one layout.
    BOOL bLayout = m_panes.SetPaneStyle(nIndex, nStyle);
    if (pPane->cxText != cxWidth) {
        pPane->cxText = cxWidth;
        bLayout = TRUE;
    }
    if (bLayout) UpdateAllPanes(TRUE, FALSE);
}

template <class TBar>
UINT KvStatusBarOver<TBar>::GetPaneStyle(int nIndex) const {
    return m_panes.GetPane(nIndex)->nStyle;
}

template <class TBar>
void KvStatusBarOver<TBar>::SetPaneStyle(int nIndex, UINT nStyle) {
    if (m_panes.SetPaneStyle(nIndex, nStyle)) UpdateAllPanes(TRUE, FALSE);
}

template <class TBar>
CString KvStatusBarOver<TBar>::GetPaneText(int nIndex) const {
    return m_panes.GetPane(nIndex)->strText;
}

template <class TBar>
void KvStatusBarOver<TBar>::GetPaneText(int nIndex, CString& rString) const {
    rString = m_panes.GetPane(nIndex)->strText;
}

template <class TBar>
BOOL KvStatusBarOver<TBar>::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    return m_panes.SetPaneText(nIndex, lpszNewText, bUpdate);
}

template <class TBar>
void KvStatusBarOver<TBar>::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
    CRect rect;
    // A refresh of texts alone does not use the rectangle, so measuring is skipped.
    if (bUpdateRects) {
        this->GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
    }
    m_panes.UpdateAllPanes(bUpdateRects, bUpdateText, rect);
}

template <class TBar>
void KvStatusBarOver<TBar>::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    TBar::CalcInsideRect(rect, bHorz);
    // The size grip takes the right end while the frame can be sized.
    if (!(this->GetStyle() & SBARS_SIZEGRIP) || ::IsZoomed(KvGetParent(this->m_hWnd))) return;
    int borders[3] = {0, 0, 0};
    ::SendMessageA(this->m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // With a border of 0, a 17-pixel scroll bar and 1-pixel window borders, 0 + 17 + 2 = 19 pixels
    // go, and a right edge of 640 becomes 621.
    rect.right -= borders[0] + ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER) * 2;
}

template <class TBar>
CSize KvStatusBarOver<TBar>::CalcFixedLayout(BOOL, BOOL bHorz) {
    if (!bHorz) return CSize(0, 0);
    // One line of the control's font (measured on the screen), with the control's borders.
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(this->m_hWnd, WM_GETFONT, 0, 0));
    TEXTMETRICA tm = {};
    {
        CClientDC dc(CWnd::GetDesktopWindow());
        // WM_GETFONT returns null when the control uses the system font, so that font is measured
        // instead.
        HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hFont ? static_cast<HGDIOBJ>(hFont) : ::GetStockObject(SYSTEM_FONT));
        ::GetTextMetricsA(dc.m_hDC, &tm);
        ::SelectObject(dc.m_hDC, hOldFont);
    }
    int borders[3] = {0, 0, 0};
    ::SendMessageA(this->m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // Insetting an empty rectangle leaves the margins as a negative height, so subtracting it
    // below adds them. With a top margin of 2 and none at the bottom, Height() is -2.
    CRect rectInside(0, 0, 0, 0);
    TBar::CalcInsideRect(rectInside, TRUE);
    // For a text height of 16, internal leading 3, control border 2, window border 1 and inside
    // height -2: 16 - 3 - 1 + (2 + 1) * 2 + 2 = 20.
    int cy = tm.tmHeight - tm.tmInternalLeading - 1 + (borders[1] + ::GetSystemMetrics(SM_CYBORDER)) * 2 -
             rectInside.Height();
    if (cy < m_nMinHeight) cy = m_nMinHeight;
    return CSize(32767, cy);
}

template <class TBar>
void KvStatusBarOver<TBar>::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    PaneCmdUI state;
    // PaneCmdUI finds the bar through m_pOther and its pane through m_nIndex, so both must be set
    // before a handler runs.
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes.GetPane(static_cast<int>(state.m_nIndex))->nID;
        // The bar's own handlers first, then its frame's.
        if (this->CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
        // FALSE leaves a pane without a handler as it is; bDisableIfNoHndler applies only to the
        // dialog controls updated below.
        state.DoUpdate(pTarget, FALSE);
    }
    this->UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

template <class TBar>
void KvStatusBarOver<TBar>::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so OnNcCalcSize applies the new
    // margins. Before the window exists there is nothing to refresh.
    if (this->m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        this->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

template <class TBar>
BOOL KvStatusBarOver<TBar>::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return TBar::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

template <class TBar>
void KvStatusBarOver<TBar>::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- Window messages -------------------------------------------------------------------------------

template <class TBar>
LRESULT KvStatusBarOver<TBar>::OnNcHitTest(CPoint) {
    const LRESULT nHit = this->Default();
    // The grip's corner keeps its code so that dragging it sizes the frame; everything else counts
    // as client area.
    return nHit == HTBOTTOMRIGHT ? nHit : HTCLIENT;
}

template <class TBar>
void KvStatusBarOver<TBar>::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The bar's margins lie outside the control's client area.
    CRect rect(0, 0, 0, 0);
    // The base version is named because this class's own would also cut off the grip, which must
    // stay in the client area. Starting from an empty rectangle, right and bottom come out as zero
    // or negative, hence the additions.
    TBar::CalcInsideRect(rect, TRUE);
    lpncsp->rgrc[0].left += rect.left;
    lpncsp->rgrc[0].top += rect.top - 2;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

template <class TBar>
void KvStatusBarOver<TBar>::OnNcPaint() {
    this->EraseNonClient();
}

template <class TBar>
void KvStatusBarOver<TBar>::OnPaint() {
    // Texts set for later are sent before the control paints.
    UpdateAllPanes(FALSE, TRUE);
    this->Default();
}

template <class TBar>
void KvStatusBarOver<TBar>::OnSize(UINT nType, int cx, int cy) {
    TBar::OnSize(nType, cx, cy);
    // Stretching panes share the leftover width, so each new size needs a new layout; the texts
    // are unaffected.
    UpdateAllPanes(TRUE, FALSE);
}

template <class TBar>
LRESULT KvStatusBarOver<TBar>::OnSetText(WPARAM, LPARAM lParam) {
    return m_panes.SetText(reinterpret_cast<LPCTSTR>(lParam));
}

template <class TBar>
LRESULT KvStatusBarOver<TBar>::OnGetText(WPARAM wParam, LPARAM lParam) {
    return m_panes.GetText(wParam, reinterpret_cast<LPTSTR>(lParam));
}

template <class TBar>
LRESULT KvStatusBarOver<TBar>::OnGetTextLength(WPARAM, LPARAM) {
    return m_panes.GetTextLength();
}

template <class TBar>
LRESULT KvStatusBarOver<TBar>::OnSetMinHeight(WPARAM wParam, LPARAM) {
    const LRESULT lResult = this->Default();
    // Recorded only when the control answers nonzero; CalcFixedLayout then uses it as the lower
    // limit of the bar's height.
    if (lResult) m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---- Command user interface of a pane -------------------------------------------------------------

template <class TBar>
void KvStatusBarOver<TBar>::PaneCmdUI::Enable(BOOL bOn) {
    // Tells DoUpdate that a handler has decided the state, so it does not apply its own default.
    m_bEnableChanged = TRUE;
    const int nIndex = static_cast<int>(m_nIndex);
    // Clearing the bit first and setting it again only if needed preserves the pane's other style
    // bits, such as stretch.
    const UINT nStyle = Bar()->GetPaneStyle(nIndex) & ~SBPS_DISABLED;
    Bar()->SetPaneStyle(nIndex, bOn ? nStyle : nStyle | SBPS_DISABLED);
}

template <class TBar>
void KvStatusBarOver<TBar>::PaneCmdUI::SetCheck(int nCheck) {
    const int nIndex = static_cast<int>(m_nIndex);
    const UINT nStyle = Bar()->GetPaneStyle(nIndex) & ~SBPS_POPOUT;
    Bar()->SetPaneStyle(nIndex, nCheck ? nStyle | SBPS_POPOUT : nStyle);
}

template <class TBar>
void KvStatusBarOver<TBar>::PaneCmdUI::SetText(LPCTSTR lpszText) {
    Bar()->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE);
}
