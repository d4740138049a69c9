// DTKToolBarRectTracker: the tracker a customisable toolbar drags a button's rectangle with.
// Its outline is the halftone drag rectangle (CDC::DrawDragRect), each drawing replacing the
// last, a handle size less one thick (at least 1), drawn over the whole screen.
#pragma once

#include <afx_tracker.h>

class DTKToolBarRectTracker : public CRectTracker {
public:
    DTKToolBarRectTracker() { m_nStyle = hatchedBorder; }
    DTKToolBarRectTracker(LPCRECT lpSrcRect, UINT nStyle = hatchedBorder) : CRectTracker(lpSrcRect, nStyle) {}

    // Moves m_rect (pWnd's client coordinates) with the mouse from point, its outline drawn
    // over the desktop; TRUE when the button is released, FALSE when the move is cancelled.
    BOOL TrackButton(CWnd* pWnd, CPoint point);

    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;

    // The outline last drawn (the clip window's coordinates) and its thickness, for the next
    // drawing to replace; empty when none is on the screen.
    CRect m_rectLast;
    CSize m_sizeLast;
};
