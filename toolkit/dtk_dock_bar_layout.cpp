// DTKDockBar's layout: rows of bars sharing the dock bar's length between splitters, framed by
// a client edge and a row splitter; rows of tool bars that keep their own lengths; painting.
#include <algorithm>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"

namespace {

// Row space: x along the dock bar, y across it (a left or right dock bar is turned).
CRect Turn(const CRect& rect, BOOL bHorz) { return bHorz ? rect : CRect(rect.top, rect.left, rect.bottom, rect.right); }

// The layout mode of a docked bar.
DWORD DockedMode(const CControlBar* pBar) {
    // LM_LENGTHY, set for vertical bars, makes the length passed to CalcDynamicLayout a height
    // instead of a width. LayoutRow adds or removes that flag depending on which dimension it
    // hands over.
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING)) return LM_HORZ | LM_MRUWIDTH;
    if (pBar->m_dwStyle & CBRS_ORIENT_HORZ) return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK | LM_LENGTHY;
}

// The style is changed only when it differs, so a repeated layout does not touch bars that are
// already right. Bars that are not toolkit bars are left alone.
void SetDarkBorders(CControlBar* pBar, bool bDark) {
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    if (!pToolkitBar || ((pToolkitBar->m_dwExStyle & EXBS_DARKBORDERS) != 0) == bDark) return;
    pToolkitBar->ModifyExBarStyle(bDark ? 0 : EXBS_DARKBORDERS, bDark ? EXBS_DARKBORDERS : 0, FALSE);
}

}  // namespace

// A bar already at rect costs nothing. Otherwise the move is noted for repainting and, in a real
// layout, added to the deferred moves that CalcFixedLayout carries out together.
void DTKDockBar::PlaceBar(CControlBar* pBar, const CRect& rect) {
    CRect rectNow;
    pBar->GetWindowRect(&rectNow);
    ScreenToClient(&rectNow);
    if (rectNow == rect) return;
    const bool bResized = rectNow.Size() != rect.Size();
    if (bResized) AddChangedBar(pBar);
    // Rows are laid out in order, so the first bar to move gives the earliest row affected, and
    // later moves leave the value alone. The lower bound of 1 keeps the search off the row end at
    // position 0.
    if (m_nFirstMovedRow < 0) m_nFirstMovedRow = m_arrBars.GetRowStart(std::max(1, FindBar(pBar)));
    if (!(pBar->m_dwStyle & CBRS_FLOATING) && pBar->m_pDockContext) pBar->m_pDockContext->m_rectMRUDockPos = rect;
    // In a layout query hDWP stays null, so no window moves.
    if (!m_pLayout || !m_pLayout->hDWP) return;
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!bResized) nFlags |= SWP_NOSIZE;
    if (dtkNoRedraw.load() != 0) nFlags |= SWP_NOREDRAW;
    // DeferWindowPos can return a different handle, so the result must be stored. On failure it is
    // null, and the test above then stops the bars that follow.
    m_pLayout->hDWP = ::DeferWindowPos(m_pLayout->hDWP, pBar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                       rect.Height(), nFlags);
}

// One ordinary bar is enough to make the whole row share its length; a row without one is packed
// as tool bars. nRowEnd must hold the row's end on entry and changes only when a tool bar row is
// split. A row with nothing visible returns nAcross unchanged.
int DTKDockBar::LayoutRow(int nRowStart, int& nRowEnd, int nAcross, int nLength, bool bFirstRow) {
    int nOrdinary = 0, nOneDirection = 0;
    NormalizeRowShares(nRowStart, m_pLastDockedBar, &nOrdinary, &nOneDirection);
    const BOOL bHorz = IsHorzDockBar();
    const bool bQuery = m_bLayoutQuery != FALSE;
    std::vector<int> positions;
    for (int p = nRowStart; p < nRowEnd; ++p) {
        CControlBar* pBar = GetDockedControlBar(p);
        if (pBar && pBar->IsVisible()) positions.push_back(p);
    }
    if (positions.empty()) return nAcross;

    if (nOrdinary == 0) {
        // Tool bars: each at its own length from a running point; neighbours overlap by
        // their borders; one that does not fit begins the next row.
        const int nOverlap = DTKGetAuxData().cxBorder2;
        // The first bar's border lies outside the dock bar. With an overlap of 2, bars 100 and 80
        // long take -2 to 98 and 96 to 176.
        int x = -nOverlap;
        int nThickness = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            const int nPos = positions[i];
            CControlBar* pBar = GetDockedControlBar(nPos);
            SetDarkBorders(pBar, true);
            const CSize size = pBar->CalcDynamicLayout(-1, DockedMode(pBar) & ~LM_LENGTHY);
            const int nAlong = bHorz ? size.cx : size.cy;
            const int nThick = bHorz ? size.cy : size.cx;
            CRect rectNow;
            pBar->GetWindowRect(&rectNow);
            ScreenToClient(&rectNow);
            rectNow = Turn(rectNow, bHorz);
            int nStart = x;
            if (rectNow.left > nStart) nStart = rectNow.left;  // it keeps a place further along
            // A bar that would run past the end is pulled back until only its border sticks out,
            // but never before x. In a row of 300, a bar 80 long starts at 222 at the latest.
            if (nStart + nAlong > nLength) nStart = std::max(x, nLength - (nAlong - nOverlap));
            // The first bar stays whatever its length. Moving it on as well would make it the
            // first of the next row again, and the layout would never end.
            if (i > 0 && nStart >= nLength - nOverlap) {
                // No room left: a row end before this bar, which the next row begins.
                m_arrBars.InsertAt(nPos, nullptr);
                // The caller goes on at nRowEnd + 1, which is now this bar. The remaining
                // positions are one too low after the insertion, so the loop has to stop here.
                nRowEnd = nPos;
                m_bLayoutChanged = TRUE;
                break;
            }
            PlaceBar(pBar, Turn(CRect(nStart, nAcross - nOverlap, nStart + nAlong, nAcross - nOverlap + nThick), bHorz));
            x = nStart + nAlong - nOverlap;
            nThickness = std::max(nThickness, nThick);
        }
        // Rows overlap by a border like the bars do: with an overlap of 2, a row 26 thick at 0
        // covers -2 to 24 and returns 24, and the next one starts at 22.
        return nAcross + nThickness - nOverlap;
    }

    // Bars that share the row's length, a splitter between each two.
    const int nBars = static_cast<int>(positions.size());
    // Three bars in a length of 600 have two splitters of 6 between them, which leaves 588 to
    // share.
    const int nRowLength = nLength - kSplitterSize * (nBars - 1);
    int nThickness = 0;
    for (int nPos : positions) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        SetDarkBorders(pBar, false);
        const DWORD dwMode = DockedMode(pBar) | LM_STRETCH;
        // The length shared by the row is committed first, because a bar's thickness can depend on
        // it. The sizes are then read back, and the thickest bar sets the row.
        pBar->CalcDynamicLayout(nRowLength, dwMode | LM_COMMIT);
        const CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        nThickness = std::max<int>(nThickness, bHorz ? size.cy : size.cx);
    }
    // The row between a client edge on the frame's side and a row splitter on the view's.
    const bool bTopOrLeft = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    // The small offsets add up: the first row starts 1 in for a top dock bar, 2 for a bottom one,
    // 1 for a right one and 0 for a left one.
    int y = nAcross;
    if (bHorz) ++y;
    if (bFirstRow && (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT))) ++y;
    int yRow;
    // For a first top row 50 thick, the edge takes 1 to 3, the bars 3 to 53 and the splitter 53 to
    // 59, so 59 is returned. A bottom row has the order reversed.
    if (bTopOrLeft) {
        // A query adds no edges or splitters but advances y just the same, so the size it reports
        // matches the real layout.
        if (!bQuery) {
            const CRect edge = Turn(CRect(0, y, nLength, y + kClientEdgeSize), bHorz);
            AddClientEdge(bHorz ? 0 : 1, edge.left, edge.top, edge.right, edge.bottom);
        }
        y += kClientEdgeSize;
        yRow = y;
        y += nThickness;
        if (!bQuery) {
            const CRect split = Turn(CRect(0, y, nLength, y + kSplitterSize), bHorz);
            AddSplitter(0, bHorz ? 0 : 1, split.left, split.top, split.right, split.bottom, nRowStart);
        }
        y += kSplitterSize;
    } else {
        if (!bQuery) {
            const CRect split = Turn(CRect(0, y, nLength, y + kSplitterSize), bHorz);
            AddSplitter(0, bHorz ? 0 : 1, split.left, split.top, split.right, split.bottom, nRowStart);
        }
        y += kSplitterSize;
        yRow = y;
        y += nThickness;
        if (!bQuery) {
            const CRect edge = Turn(CRect(0, y, nLength, y + kClientEdgeSize), bHorz);
            AddClientEdge(bHorz ? 0 : 1, edge.left, edge.top, edge.right, edge.bottom);
        }
        y += kClientEdgeSize;
    }
    int x = 0;
    for (int i = 0; i < nBars; ++i) {
        CControlBar* pBar = GetDockedControlBar(positions[static_cast<size_t>(i)]);
        const DWORD dwMode = DockedMode(pBar);
        // The row's thickness is every bar's.
        pBar->CalcDynamicLayout(nThickness, bHorz ? ((dwMode | LM_LENGTHY | LM_COMMIT)) : ((dwMode & ~LM_LENGTHY) | LM_COMMIT));
        const CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        const int nAlong = bHorz ? size.cx : size.cy;
        PlaceBar(pBar, Turn(CRect(x, yRow, x + nAlong, yRow + nThickness), bHorz));
        x += nAlong;
        if (i + 1 < nBars) {
            if (!bQuery) {
                const CRect split = Turn(CRect(x, yRow, x + kSplitterSize, yRow + nThickness), bHorz);
                // A splitter between bars lies across the row, so its orientation is the opposite
                // of a row splitter's. It records the position of the bar before it, where a row
                // splitter records the row's start.
                AddSplitter(1, bHorz ? 1 : 0, split.left, split.top, split.right, split.bottom,
                            positions[static_cast<size_t>(i)]);
            }
            x += kSplitterSize;
        }
    }
    return y;
}

// The rows are laid out and the size is worked out in one pass. In a query (m_bLayoutQuery) no
// window moves, and the splitters, edges and pending state are left for the real layout.
CSize DTKDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (m_bFloating) {
        // A floating dock bar holds its bars at their floating sizes, as the framework's.
        const CSize size = CDockBar::CalcFixedLayout(bStretch, bHorz);
        m_pLastDockedBar = nullptr;
        return size;
    }
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeMax = m_rectLayout.Size();
    if (m_rectLayout.IsRectEmpty()) {
        CRect rectFrame;
        if (CFrameWnd* pFrame = GetParentFrame()) pFrame->GetClientRect(&rectFrame);
        sizeMax = rectFrame.Size();
    }
    const int nLength = bHorz ? sizeMax.cx : sizeMax.cy;

    AFX_SIZEPARENTPARAMS layout = {};
    // PlaceBar reaches the deferred moves through this pointer to a local, so it must be null
    // again before the method returns.
    m_pLayout = &layout;
    m_nFirstMovedRow = -1;
    if (!m_bLayoutQuery) {
        layout.hDWP = ::BeginDeferWindowPos(m_arrBars.GetSize());
        // Lines are unmarked before the rows are laid out; those still unmarked afterwards belong
        // to no present row and are erased below.
        for (auto& pSplitter : m_arrSplitters) pSplitter->m_bInUse = FALSE;
        for (auto& pEdge : m_arrClientEdges) pEdge->m_bInUse = FALSE;
    }
    int nAcross = 0;
    bool bAnyVisible = false;
    bool bFirstRow = true;
    // Position 0 holds the row end before the first row, so rows start at 1.
    for (int nRowStart = 1; nRowStart < m_arrBars.GetSize();) {
        int nRowEnd = m_arrBars.GetRowEnd(nRowStart);
        bool bRowVisible = false;
        for (int p = nRowStart; p < nRowEnd && !bRowVisible; ++p) {
            CControlBar* pBar = GetDockedControlBar(p);
            bRowVisible = pBar && pBar->IsVisible();
        }
        // A row of hidden bars or placeholders takes no room and does not count as the first row.
        if (bRowVisible) {
            nAcross = LayoutRow(nRowStart, nRowEnd, nAcross, nLength, bFirstRow);
            bAnyVisible = true;
            bFirstRow = false;
        }
        // nRowEnd is read after LayoutRow, which may have split the row and moved its end.
        nRowStart = nRowEnd + 1;
    }
    m_pLayout = nullptr;
    if (!m_bLayoutQuery) {
        if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
        m_arrSplitters.erase(std::remove_if(m_arrSplitters.begin(), m_arrSplitters.end(),
                                            [](const std::unique_ptr<Splitter>& p) { return !p->m_bInUse; }),
                             m_arrSplitters.end());
        m_arrClientEdges.erase(std::remove_if(m_arrClientEdges.begin(), m_arrClientEdges.end(),
                                              [](const std::unique_ptr<ClientEdge>& p) { return !p->m_bInUse; }),
                               m_arrClientEdges.end());
        // A row that changes can shift those after it, so everything from the first moved row on
        // is marked, including bars that kept their size and that PlaceBar did not list.
        if (m_nFirstMovedRow >= 0)
            for (int p = m_nFirstMovedRow; p < m_arrBars.GetSize(); ++p) MarkChangedAt(p);
        m_pLastDockedBar = nullptr;
        m_bLayoutChanged = FALSE;
    }

    const int nAcrossTotal = bAnyVisible ? nAcross + 2 : 0;
    if (bHorz)
        sizeFixed.cy = std::max<LONG>(sizeFixed.cy, nAcrossTotal);
    else
        sizeFixed.cx = std::max<LONG>(sizeFixed.cx, nAcrossTotal);
    CRect rectInside(0, 0, 0, 0);
    CalcInsideRect(rectInside, bHorz);
    // CalcInsideRect shrinks an empty rectangle, so the differences give the borders: insets of 1
    // at top and bottom leave top 1 and bottom -1, which adds 2. A size of 0 stays 0, so an empty
    // dock bar takes no room.
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0) sizeFixed.cx += rectInside.left - rectInside.right;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0) sizeFixed.cy += rectInside.top - rectInside.bottom;
    return sizeFixed;
}

LRESULT DTKDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    // While the frame lays out without redrawing, the dock bar redraws only when its rows
    // changed.
    const int nNoRedraw = dtkNoRedraw.load();
    if (nNoRedraw != 0) dtkNoRedraw.store(m_bLayoutChanged ? 1 : 0);
    const LRESULT lResult = CDockBar::OnSizeParent(wParam, lParam);
    // The changed value is meant for this one call, during which PlaceBar reads it. The value
    // found on entry is put back for the rest of the frame's layout.
    dtkNoRedraw.store(nNoRedraw);
    return lResult;
}

// ---- Painting -------------------------------------------------------------------------------------

void DTKDockBar::DoPaint(CDC* pDC) {
    for (auto& pEdge : m_arrClientEdges) pEdge->Draw(pDC);
    for (auto& pSplitter : m_arrSplitters) pSplitter->Draw(pDC);
    // The bars are only invalidated here and paint themselves later. Clearing the list and the
    // flag makes each request count once.
    if (m_bRedrawPending) {
        for (CControlBar* pBar : m_arrChangedBars)
            if (pBar->m_hWnd) pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        m_arrChangedBars.clear();
        m_bRedrawPending = FALSE;
    }
    CDockBar::DoPaint(pDC);
}

// The flag must be set first: RDW_UPDATENOW paints before RedrawWindow returns, and DoPaint then
// works through the list. With an empty list the flag waits for the next paint.
void DTKDockBar::FlushRedraw() {
    m_bRedrawPending = TRUE;
    if (!m_arrChangedBars.empty()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The face is filled first and the lines go over it. A horizontal splitter from 53 to 59 has its
// highlight at 53, shadow at 57 and frame colour at 58.
void DTKDockBar::Splitter::Draw(CDC* pDC) {
    const DTKAuxData aux = DTKGetAuxData();
    const CRect& r = m_rect;
    if (m_nOrientation == 0) {
        // Lying horizontally: light on top, dark towards the bottom.
        pDC->FillSolidRect(r.left, r.top, r.Width(), r.Height(), aux.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, aux.clrBtnHilite);
        pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, aux.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, aux.clrWindowFrame);
    } else {
        pDC->FillSolidRect(r.left, r.top, r.Width(), r.Height(), aux.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), aux.clrBtnHilite);
        pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), aux.clrBtnShadow);
        pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), aux.clrWindowFrame);
    }
}

// The two lines fill the whole kClientEdgeSize of 2, so no background needs painting; a thicker
// edge would need more here.
void DTKDockBar::ClientEdge::Draw(CDC* pDC) {
    const DTKAuxData aux = DTKGetAuxData();
    const CRect& r = m_rect;
    if (m_nOrientation == 0) {
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, aux.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, aux.clrBtnHilite);
    } else {
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), aux.clrBtnShadow);
        pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), aux.clrBtnHilite);
    }
}
