// CDockContext: what a dockable control bar knows while it is dragged or resized: the outline
// of where it would land (docked at a side, or floating), the modal mouse loop that follows
// the drag, and the places it was last docked and floating, so that a double click can take
// it back. A bar makes its context when docking is enabled (CControlBar::EnableDocking) and
// owns it.
//
// The loop entry points StartDrag, StartResize and ToggleDocking are virtual: a subclass
// replaces the drag rules and reuses InitLoop, OnKey, CancelLoop and GetDockBar.
#pragma once

#include "afx_bar.h"

class CDockBar;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    // Takes the bar out of its dock bar (without a delayed layout: the bar is going).
    virtual ~CDockContext();
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;

    // ---- The loop entry points ------------------------------------------------------------------
    // A drag begins at pt (screen): the outline follows the mouse until the button comes up
    // (the bar docks where the outline is, or floats), Esc or the right button (nothing
    // changes). Shift turns the outline, Ctrl keeps it floating.
    virtual void StartDrag(CPoint pt);
    // A floating bar's frame edge nHitTest (HTLEFT .. HTBOTTOMRIGHT) is dragged from pt.
    virtual void StartResize(int nHitTest, CPoint pt);
    // A double click: a floating bar docks where it was last docked, a docked one floats
    // where it last floated (or at its place).
    virtual void ToggleDocking();

    // ---- Steps of the loops -----------------------------------------------------------------------
    void Move(CPoint pt);
    void EndDrag();
    void Stretch(CPoint pt);
    void EndResize();
    // Starts a loop: keys cleared, the bar's style taken, the desktop locked for drawing.
    void InitLoop();
    // Ends it: outline erased, capture released, desktop unlocked, the idle prompt back.
    void CancelLoop();
    // The mouse loop; TRUE when it ended with the button up.
    BOOL Track();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    // Ctrl and Shift during a drag.
    void OnKey(int nChar, BOOL bDown);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    // The side the outline is over (CBRS_ALIGN_* of a dock bar that would take the bar), or 0.
    DWORD CanDock();
    // The dock site's dock bar for the side.
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    // Moves rect so that the pointer lies inside it.
    void AdjustWindowForFloat(CRect& rect);

    // ---- State ----------------------------------------------------------------------------------
    CPoint m_ptLast;              // pointer at the last move (screen)
    CRect m_rectLast;             // outline last drawn, its line size and brush
    CSize m_sizeLast;
    BOOL m_bDitherLast = FALSE;
    // Outlines of the bar docked horizontally and vertically at the pointer, and of its
    // floating frame in each orientation. While resizing: the requested and actual size, the
    // frame's size and its border widths.
    CRect m_rectDragHorz, m_rectDragVert;
    CRect m_rectFrameDragHorz, m_rectFrameDragVert;

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle = 0;      // sides the bar may dock at, CBRS_FLOAT_MULTI
    DWORD m_dwOverDockStyle = 0;  // side the outline is over; 0 = would float
    DWORD m_dwStyle = 0;          // the bar's style when the loop began
    BOOL m_bFlip = FALSE;         // Shift: the other orientation
    BOOL m_bForceFrame = FALSE;   // Ctrl: never dock
    CDC* m_pDC = nullptr;         // the desktop's, while a loop runs
    BOOL m_bDragging = FALSE;     // moving (else resizing)
    int m_nHitTest = 0;           // the edge being dragged while resizing

    UINT m_uMRUDockID = 0;             // dock bar the bar was last docked in, 0 = none
    CRect m_rectMRUDockPos;            // where, in that dock bar's client coordinates
    DWORD m_dwMRUFloatStyle = 0;       // alignment and CBRS_FLOAT_MULTI of its last floating frame
    CPoint m_ptMRUFloatPos{-1, -1};    // top-left of its last floating frame; negative = never floated
};
