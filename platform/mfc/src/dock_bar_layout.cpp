// CDockBar's layout: rows of bars from the frame's edge inwards; a bar that no longer fits
// its row begins a new one.
#include <algorithm>

#include "afxext.h"

namespace {

// Rows run along the dock bar: for a left or right dock bar, "along" is downwards. The
// layout works in row space (x along, y across) and turns rectangles at the end.
CRect ToRowSpace(const CRect& rect, BOOL bHorz) {
    return bHorz ? rect : CRect(rect.top, rect.left, rect.bottom, rect.right);
}
CRect FromRowSpace(const CRect& rect, BOOL bHorz) { return ToRowSpace(rect, bHorz); }

DWORD DockedMode(const CControlBar* pBar) {
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING)) return LM_HORZ | LM_MRUWIDTH;
    if (pBar->m_dwStyle & CBRS_ORIENT_HORZ) return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK;
}

}  // namespace

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeMax = m_rectLayout.Size();
    if (m_rectLayout.IsRectEmpty()) {
        CRect rectFrame;
        if (CFrameWnd* pFrame = GetParentFrame()) pFrame->GetClientRect(&rectFrame);
        sizeMax = rectFrame.Size();
    }
    const int nMaxAlong = bHorz ? sizeMax.cx : sizeMax.cy;
    const int nBorder = bHorz ? KV_CX_BAR_BORDER : KV_CY_BAR_BORDER;

    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos(m_arrBars.GetSize());
    CPoint pt(-nBorder, -nBorder);  // row space: the next bar's place
    int nRowThickness = 0;
    int nAlongMax = 0;
    int nAcrossMax = 0;
    bool bWrapped = false;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        bool bRowEnd = KvDockBarList::IsRowEnd(m_arrBars.GetAt(nPos));
        if (pBar && pBar->IsVisible()) {
            const CSize sizeBar = pBar->CalcDynamicLayout(-1, DockedMode(pBar));
            CRect rect(pt, bHorz ? sizeBar : CSize(sizeBar.cy, sizeBar.cx));
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            rectBar = ToRowSpace(rectBar, bHorz);
            if (!m_bFloating) {
                // A bar keeps a place further along than the running point, but stays inside.
                if (rectBar.left > rect.left) rect.OffsetRect(rectBar.left - rect.left, 0);
                if (rect.right > nMaxAlong) {
                    const int x = std::max<int>(nMaxAlong - (rect.Width() - nBorder), pt.x);
                    rect.OffsetRect(x - rect.left, 0);
                }
            }
            if (bWrapped) {
                // The first bar of a row made by wrapping starts at the row's start.
                bWrapped = false;
                rect.OffsetRect(-(rect.left + nBorder), 0);
            } else if (rect.left >= nMaxAlong - nBorder && nPos > 1 &&
                       !KvDockBarList::IsRowEnd(m_arrBars.GetAt(nPos - 1))) {
                // Past the end: a row end goes before the bar, which begins the next row and
                // is placed in the loop's next round.
                m_arrBars.InsertAt(nPos, nullptr);
                bWrapped = true;
                bRowEnd = true;
            }
            if (!bRowEnd) {
                const CRect rectClient = FromRowSpace(rect, bHorz);
                if (rect != rectBar) {
                    if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) && pBar->m_pDockContext) {
                        // Where a double click on the floating bar takes it back.
                        pBar->m_pDockContext->m_rectMRUDockPos = rectClient;
                        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
                    }
                    AfxRepositionWindow(&layout, pBar->m_hWnd, &rectClient);
                }
                pt.x = rect.left + rect.Width() - nBorder;
                nRowThickness = std::max<int>(nRowThickness, rect.Height());
            }
        }
        if (bRowEnd && nRowThickness != 0) {
            // The row ends: the next one starts where this one ends, less the shared border.
            pt.y += nRowThickness - nBorder;
            nAlongMax = std::max<int>(nAlongMax, pt.x);
            nAcrossMax = std::max<int>(nAcrossMax, pt.y);
            pt.x = -nBorder;
            nRowThickness = 0;
        }
    }
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);

    CSize sizeRows = bHorz ? CSize(nAlongMax, nAcrossMax) : CSize(nAcrossMax, nAlongMax);
    sizeFixed.cx = std::max(sizeFixed.cx, sizeRows.cx);
    sizeFixed.cy = std::max(sizeFixed.cy, sizeRows.cy);
    // The dock bar's own borders come on top, except in a stretched direction.
    CRect rectInside(0, 0, 0, 0);
    CalcInsideRect(rectInside, bHorz);
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0) sizeFixed.cx += rectInside.left - rectInside.right;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0) sizeFixed.cy += rectInside.top - rectInside.bottom;
    return sizeFixed;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    AFX_SIZEPARENTPARAMS* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // The layout below needs to know whether it only answers a query, and the room offered.
    const BOOL bWasQuery = m_bLayoutQuery;
    const CRect rectWas = m_rectLayout;
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    m_rectLayout = lpLayout->rect;
    const LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bWasQuery;
    m_rectLayout = rectWas;
    return lResult;
}
