// CRectTracker: a rectangle moved with the mouse, its outline drawn while it moves. The
// layer's tracker moves the whole rectangle (its middle); it has no sizing handles, draws no
// handles of its own and does not track rubber bands, as nothing here sizes a rectangle with
// one. The outline is drawn by DrawTrackerRect, which a derived tracker replaces to draw it
// otherwise; the loop tells it whether a call erases the last outline (m_bErase) or is the
// erase at the end (m_bFinalErase).
#pragma once

#include "afxwin.h"

class CRectTracker {
public:
    enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16,
                      hatchInside = 32 };
    // Where a point falls on the tracker; the layer tracks only the middle.
    enum TrackerHit { hitNothing = -1, hitMiddle = 8 };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(lpSrcRect), m_nStyle(nStyle) {}
    virtual ~CRectTracker() = default;

    // Moves m_rect (pWnd's client coordinates) with the mouse from point (the same
    // coordinates), drawing the outline on pWndClipTo (its client area; pWnd's when null).
    // TRUE when the left button is released, m_rect then where it ended; FALSE, with m_rect
    // as it was, when the move is cancelled (Esc, the right button, the mouse taken away).
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // The outline of lpRect (pWnd's client coordinates) on pDC, the context of pWndClipTo or,
    // without one, of pWnd. The layer's draws a focus rectangle, so that drawing the same
    // rectangle again erases it.
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = 4;  // also the outline's measure for trackers that draw a thick one

protected:
    // Tracks handle nHandle (only hitMiddle is tracked; any other is refused with FALSE).
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);

    BOOL m_bAllowInvert = FALSE;  // a sized rectangle may turn inside out (no sizing here)
    BOOL m_bErase = FALSE;        // DrawTrackerRect erases the last outline before the next
    BOOL m_bFinalErase = FALSE;   // DrawTrackerRect erases the last outline: the move ended
};
