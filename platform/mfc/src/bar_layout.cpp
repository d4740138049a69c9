// CControlBar's share of a frame's layout: its size, its place along its side of the client
// area (WM_SIZEPARENT), its inside rectangle and its border lines.
#include <algorithm>

#include "afxext.h"

// Gives a bar its size, reserves its strip of the frame's client area and draws its border lines.
// OnSizeParent asks CalcDynamicLayout for a size, which here falls back to this method, and cuts
// it to the room left. It then takes the strip off the shared layout rectangle, so the next bar
// sees only what remains. The 32767 returned for a stretched direction relies on that cut.
// CalcInsideRect and DrawBorders shrink by the same border widths, so contents and lines must be
// changed together.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += KV_CX_BAR_BORDER;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += KV_CY_BAR_BORDER;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= KV_CX_BAR_BORDER;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= KV_CY_BAR_BORDER;
    // The bar's own margins turn with it: the left margin leads along its length.
    if (bHorz) {
        rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    } else {
        // With the constructor's margins (6 left and right, 1 top and bottom) a vertical bar loses
        // 1 at the left and right and 6 at the top and bottom.
        rect.DeflateRect(m_cyTopBorder, m_cxLeftBorder, m_cyBottomBorder, m_cxRightBorder);
    }
}

void CControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
}

// The caller's rect is also an output: it comes back without the bordered sides, ready for filling
// the inside.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    const DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY)) return;
    // A dark line on each bordered side, and with the 3-D look a light one inside it; the
    // side lines leave the top and bottom borders to their own lines.
    const COLORREF clrDark = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const bool b3d = (dwStyle & CBRS_BORDER_3D) != 0;
    const int top = (dwStyle & CBRS_BORDER_TOP) ? rect.top + KV_CY_BAR_BORDER : rect.top;
    const int bottom = (dwStyle & CBRS_BORDER_BOTTOM) ? rect.bottom - KV_CY_BAR_BORDER : rect.bottom;
    const int width = rect.Width();
    if (dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, top, 1, bottom - top, clrDark);
        if (b3d) pDC->FillSolidRect(rect.left + 1, top, 1, bottom - top, clrLight);
    }
    if (dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, width, 1, clrDark);
        if (b3d) pDC->FillSolidRect(rect.left, rect.top + 1, width, 1, clrLight);
    }
    if (dwStyle & CBRS_BORDER_RIGHT) {
        // Right and bottom edges are exclusive, so right - 1 is the last column. With the 3-D look
        // the dark line moves in to right - 2 and the light one takes the outer column.
        pDC->FillSolidRect(rect.right - (b3d ? 2 : 1), top, 1, bottom - top, clrDark);
        if (b3d) pDC->FillSolidRect(rect.right - 1, top, 1, bottom - top, clrLight);
    }
    if (dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - (b3d ? 2 : 1), width, 1, clrDark);
        if (b3d) pDC->FillSolidRect(rect.left, rect.bottom - 1, width, 1, clrLight);
    }
    if (dwStyle & CBRS_BORDER_LEFT) rect.left += KV_CX_BAR_BORDER;
    if (dwStyle & CBRS_BORDER_TOP) rect.top += KV_CY_BAR_BORDER;
    if (dwStyle & CBRS_BORDER_RIGHT) rect.right -= KV_CX_BAR_BORDER;
    if (dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= KV_CY_BAR_BORDER;
}

void CControlBar::EraseNonClient() {
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // Client coordinates become window coordinates: if the window starts at (-2, -2), the client
    // area moves by (2, 2). This must precede the shift of rectWindow, which sets that origin to
    // zero.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(&dc, rectWindow);
    // DrawBorders has already shrunk rectWindow, so this fill does not cover the lines.
    dc.FillSolidRect(&rectWindow, ::GetSysColor(COLOR_BTNFACE));
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    AFX_SIZEPARENTPARAMS* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const DWORD dwStyle = RecalcDelayShow(lpLayout);
    // The style returned above includes a pending show or hide, so a bar about to be hidden
    // already takes no room.
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY)) return 0;

    // The bar's size for the room left, along the side it sits on.
    CRect rect(lpLayout->rect);
    const CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);

    if (dwStyle & CBRS_ORIENT_HORZ) {
        // Bars along one direction add up while the other keeps the largest: heights of 28 and 26
        // give 54, with the wider width.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            // A bottom bar hangs from the far edge: with bottom at 600 and a height of 20 it
            // starts at 580, which becomes the new bottom for later bars.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}
