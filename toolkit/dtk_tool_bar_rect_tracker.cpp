// DTKToolBarRectTracker: a drag outline replaced in one step (no flicker), erased at the end.
#include "dtk_tool_bar_rect_tracker.h"

BOOL DTKToolBarRectTracker::TrackButton(CWnd* pWnd, CPoint point) {
    m_bAllowInvert = FALSE;
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    return TrackHandle(hitMiddle, pWnd, point, CWnd::GetDesktopWindow());
}

void DTKToolBarRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
    // The next drawing erases the last outline as it draws its own.
    if (m_bErase) return;
    CRect rect(lpRect);
    rect.NormalizeRect();
    if (pWndClipTo && pWnd) pWnd->MapWindowPoints(pWndClipTo, &rect);
    const int nThick = m_bFinalErase ? 0 : (m_nHandleSize - 1 > 1 ? m_nHandleSize - 1 : 1);
    const CSize size(nThick, nThick);
    pDC->DrawDragRect(&rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast);
    m_rectLast = m_bFinalErase ? CRect(0, 0, 0, 0) : rect;
    m_sizeLast = size;
}
