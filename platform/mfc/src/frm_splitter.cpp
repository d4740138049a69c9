// CSplitterWnd: the grid of panes, its layout and the bars dragged with the mouse.
#include "afx_splitter.h"

#include <algorithm>

#include "afx_invalid_arg_exception.h"
#include "afx_view.h"
#include "afx_wnd_msgmap.h"
#include "afx_window_handles.h"

// Lays child windows out in a grid and lets the user drag the bars between them. CreateStatic must
// come first, as it sets the numbers of rows and columns; CreateView then fills one cell at a
// time. A pane is found by a control ID worked out from its row and column. Wanted sizes are
// stored per row and column, RecalcLayout turns them into current sizes and moves the panes, and a
// drag works by changing wanted sizes and laying out again. While a drag is on, m_nTrack names its
// bar.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CANCELMODE()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

// ---- Creation -------------------------------------------------------------------------------------

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // The upper bound keeps row and column apart in a pane's control ID, where each row takes
    // kMaxPanes numbers.
    if (nRows < 1 || nRows > kMaxPanes || nCols < 1 || nCols > kMaxPanes || m_hWnd) return FALSE;
    // Filled before the window is made, because a WM_SIZE may arrive during creation and lay out
    // the grid.
    m_rows.assign(static_cast<size_t>(nRows), CRowColInfo());
    m_cols.assign(static_cast<size_t>(nCols), CRowColInfo());
    // The bars are painted in the gaps between the panes, never over them.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!lpszClass) return FALSE;
    return CreateEx(0, lpszClass, nullptr, dwStyle | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    // A cell takes one pane; a second CreateView for it fails.
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || GetPane(row, col)) return FALSE;
    if (!pViewClass || !pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return FALSE;
    auto* pWnd = static_cast<CWnd*>(pViewClass->CreateObject());
    if (!pWnd) return FALSE;
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    CCreateContext context;
    if (pContext) context = *pContext;
    context.m_pNewViewClass = pViewClass;
    // A view owns itself: a failed creation deletes it through PostNcDestroy. Any other
    // window class is ours to delete when its window cannot be made.
    const BOOL bSelfDeleting = pWnd->IsKindOf(RUNTIME_CLASS(CView));
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
        if (!bSelfDeleting) delete pWnd;
        return FALSE;
    }
    // The first pane made becomes the frame's active view unless the frame has one.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && !pFrame->GetActiveView()) pFrame->SetActiveView(pWnd, FALSE);
    RecalcLayout();
    return TRUE;
}

// ---- Grid and panes -------------------------------------------------------------------------------

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || !m_hWnd) return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
    if (!pWnd || !pWnd->m_hWnd || KvGetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
    // Undoes the numbering by rows: an offset of 2 * kMaxPanes + 1 is row 2, column 1. The outputs
    // are written only when the cell exists.
    const int nID = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    const int row = nID / kMaxPanes;
    const int col = nID % kMaxPanes;
    if (nID < 0 || row >= GetRowCount() || col >= GetColumnCount()) return FALSE;
    if (pRow) *pRow = row;
    if (pCol) *pCol = col;
    return TRUE;
}

// Prefers the frame's active view; when that is not a direct child of this splitter, climbs from
// the window with the focus to the pane around it. Null when neither leads to a pane.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const {
    CWnd* pPane = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame()) pPane = pFrame->GetActiveView();
    if (!IsChildPane(pPane, pRow, pCol)) {
        pPane = CWnd::GetFocus();
        // The focus may lie in a window inside a pane.
        while (pPane && pPane->m_hWnd && KvGetParent(pPane->m_hWnd) && KvGetParent(pPane->m_hWnd) != m_hWnd)
            pPane = pPane->GetParent();
        if (!IsChildPane(pPane, pRow, pCol)) pPane = nullptr;
    }
    return pPane;
}

// A given pWnd takes precedence over row and col. Views are activated through the frame, so that
// it knows its active view; other windows merely get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane) return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(pPane);
    else
        pPane->SetFocus();
}

// ---- Sizes ----------------------------------------------------------------------------------------

namespace {

// One template serves const and plain vectors, as auto& takes on the constness of the element. An
// index outside the grid throws instead of reading past the end.
template <class Infos>
auto& InfoAt(Infos& infos, int n) {
    if (n < 0 || n >= static_cast<int>(infos.size())) AfxThrowInvalidArgException();
    return infos[static_cast<size_t>(n)];
}

}  // namespace

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    const CRowColInfo& info = InfoAt(m_rows, row);
    cyCur = info.nCurSize;
    cyMin = info.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    CRowColInfo& info = InfoAt(m_rows, row);
    // Negative sizes count as 0. The panes do not move until the next RecalcLayout.
    info.nIdealSize = std::max(cyIdeal, 0);
    info.nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    const CRowColInfo& info = InfoAt(m_cols, col);
    cxCur = info.nCurSize;
    cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    CRowColInfo& info = InfoAt(m_cols, col);
    info.nIdealSize = std::max(cxIdeal, 0);
    info.nMinSize = std::max(cxMin, 0);
}

// Sizes are dealt out from the first to the last, which takes what is left. With 300 in all, bars
// of 5 and wanted sizes 100 and 50, three panes get 100, 50 and 140. With only 80, the first gets
// 75 and the others 0.
void CSplitterWnd::LayoutSizes(std::vector<CRowColInfo>& infos, int nTotal, int nBar) {
    int nLeft = std::max(nTotal, 0);
    for (size_t i = 0; i < infos.size(); ++i) {
        CRowColInfo& info = infos[i];
        if (i + 1 == infos.size()) {
            info.nCurSize = nLeft;
        } else {
            // Room for this one's bar at least; what it does not take goes to the next.
            info.nCurSize = std::min(std::max(info.nIdealSize, 0), std::max(nLeft - nBar, 0));
            nLeft = std::max(nLeft - info.nCurSize - nBar, 0);
        }
    }
}

// Where pane n begins: the sizes and bars before it. With sizes 100, 50 and 140 and bars of 5,
// pane 2 begins at 160.
int CSplitterWnd::Edge(const std::vector<CRowColInfo>& infos, int n, int nBar) const {
    int nEdge = 0;
    for (int i = 0; i < n && i < static_cast<int>(infos.size()); ++i) nEdge += infos[static_cast<size_t>(i)].nCurSize + nBar;
    return nEdge;
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    LayoutSizes(m_cols, rectClient.Width(), m_cxSplitter);
    LayoutSizes(m_rows, rectClient.Height(), m_cySplitter);
    // The moves are gathered and done together, so the panes do not shift one by one. Without a
    // batch handle SetWindowPos moves the pane directly.
    HDWP hdwp = ::BeginDeferWindowPos(GetRowCount() * GetColumnCount());
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            CWnd* pPane = GetPane(row, col);
            if (!pPane) continue;
            const int x = Edge(m_cols, col, m_cxSplitter);
            const int y = Edge(m_rows, row, m_cySplitter);
            const int cx = m_cols[static_cast<size_t>(col)].nCurSize;
            const int cy = m_rows[static_cast<size_t>(row)].nCurSize;
            if (hdwp)
                hdwp = ::DeferWindowPos(hdwp, pPane->m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
            else
                pPane->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (hdwp) ::EndDeferWindowPos(hdwp);
    // The bars have moved too and belong to no child window, so the splitter must paint them
    // afresh.
    Invalidate(TRUE);
}

// ---- Bars -----------------------------------------------------------------------------------------

CRect CSplitterWnd::BarRect(int nBar) const {
    CRect rectClient;
    GetClientRect(&rectClient);
    // Bar numbers carry their direction: those from kHorzBar up lie below a row, the others right
    // of a column. With columns of 100 and 50 and bars of 5, the first bar spans x 100 to 105 and
    // the second 155 to 160. nBar must be a real bar, not kNoBar.
    if (nBar >= kHorzBar) {
        const int row = nBar - kHorzBar;
        const int y = Edge(m_rows, row, m_cySplitter) + m_rows[static_cast<size_t>(row)].nCurSize;
        return CRect(rectClient.left, y, rectClient.right, y + m_cySplitter);
    }
    const int col = nBar - kVertBar;
    const int x = Edge(m_cols, col, m_cxSplitter) + m_cols[static_cast<size_t>(col)].nCurSize;
    return CRect(x, rectClient.top, x + m_cxSplitter, rectClient.bottom);
}

// Columns are tried first, so where two bars cross the vertical one is grabbed. The last row and
// column have no bar after them.
int CSplitterWnd::HitTest(CPoint point) const {
    for (int col = 0; col + 1 < GetColumnCount(); ++col)
        if (BarRect(kVertBar + col).PtInRect(point)) return kVertBar + col;
    for (int row = 0; row + 1 < GetRowCount(); ++row)
        if (BarRect(kHorzBar + row).PtInRect(point)) return kHorzBar + row;
    return kNoBar;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, const CRect& rect) {
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // A raised edge, as a handle to grip.
    CRect rectEdge = rect;
    ::DrawEdge(pDC->m_hDC, &rectEdge, EDGE_RAISED, rect.Width() > rect.Height() ? (BF_TOP | BF_BOTTOM) : (BF_LEFT | BF_RIGHT));
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    for (int col = 0; col + 1 < GetColumnCount(); ++col) OnDrawSplitter(&dc, BarRect(kVertBar + col));
    for (int row = 0; row + 1 < GetRowCount(); ++row) OnDrawSplitter(&dc, BarRect(kHorzBar + row));
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Panes pass their WM_SETCURSOR up to the parent, so pWnd is compared to leave their cursors
    // alone.
    if (pWnd == this && nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int nBar = IsTracking() ? m_nTrack : HitTest(point);
        if (nBar != kNoBar) {
            ::SetCursor(::LoadCursor(nullptr, nBar >= kHorzBar ? IDC_SIZENS : IDC_SIZEWE));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Dragging a bar -------------------------------------------------------------------------------

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (IsTracking()) return;
    const int nBar = HitTest(point);
    if (nBar == kNoBar) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    StartTracking(nBar, point);
}

void CSplitterWnd::StartTracking(int nBar, CPoint point) {
    // Kept for StopTracking, which puts them back if the drag is cancelled.
    m_savedRows = m_rows;
    m_savedCols = m_cols;
    const CRect rectBar = BarRect(nBar);
    // The distance from the bar's edge to the press, so that the bar does not jump to the mouse: a
    // press at 103 on a bar at 100 gives 3, and moving to 123 puts the bar at 120.
    m_nTrackOffset = nBar >= kHorzBar ? point.y - rectBar.top : point.x - rectBar.left;
    m_nTrack = nBar;
    SetCapture();
    // Esc reaches the splitter while it drags.
    SetFocus();
}

void CSplitterWnd::TrackTo(CPoint point) {
    const bool bHorz = m_nTrack >= kHorzBar;
    std::vector<CRowColInfo>& infos = bHorz ? m_rows : m_cols;
    const int n = bHorz ? m_nTrack - kHorzBar : m_nTrack - kVertBar;
    const int nBar = bHorz ? m_cySplitter : m_cxSplitter;
    // The bar moves between the far edges of the two panes beside it; the panes beyond keep
    // their places.
    const int nStart = Edge(infos, n, nBar);
    const int nBoth = infos[static_cast<size_t>(n)].nCurSize + infos[static_cast<size_t>(n) + 1].nCurSize;
    const int nPos = (bHorz ? point.y : point.x) - m_nTrackOffset;
    // Held between 0 and the sum of both panes, so neither goes negative. With first panes of 100
    // and 50 and the bar wanted at 120, they become 120 and 30.
    const int nFirst = std::min(std::max(nPos - nStart, 0), nBoth);
    if (nFirst == infos[static_cast<size_t>(n)].nCurSize) return;
    infos[static_cast<size_t>(n)].nIdealSize = nFirst;
    // The last pane takes the remainder in LayoutSizes, so it needs no wanted size.
    if (static_cast<size_t>(n) + 2 < infos.size()) infos[static_cast<size_t>(n) + 1].nIdealSize = nBoth - nFirst;
    RecalcLayout();
    UpdateWindow();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (IsTracking())
        TrackTo(point);
    else
        CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!IsTracking()) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The release may lie elsewhere than the last mouse move, so its position is applied before
    // the drag ends.
    TrackTo(point);
    StopTracking(TRUE);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
    if (!IsTracking()) return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // OnCaptureChanged must find no drag.
    m_nTrack = kNoBar;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!bAccept) {
        m_rows = m_savedRows;
        m_cols = m_savedCols;
        RecalcLayout();
    }
    // The pane that was active gets the keyboard back.
    if (CWnd* pPane = GetActivePane()) pPane->SetFocus();
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (IsTracking() && nChar == VK_ESCAPE) {
        StopTracking(FALSE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSplitterWnd::OnCancelMode() {
    // Does nothing unless a drag is on; then the sizes from before it return.
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM lParam) {
    // Another window took the mouse: the drag ends where it was.
    if (IsTracking() && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        // Unlike a cancel, the sizes reached so far stay, and the focus is not moved.
        m_nTrack = kNoBar;
    }
    return 0;
}
