// CDockContext: what a dockable control bar knows while it is dragged or resized: the outline
// of where it would land (docked at a side, or floating), the modal mouse loop that follows
// the drag, and the places it was last docked and floating, so that a double click can take
// it back. A bar makes its context when docking is enabled (CControlBar::EnableDocking) and
// owns it.
//
// The loop is the framework's: StartDrag and StartResize set the outlines up and run Track,
// which follows the mouse and keys (through KvRunCaptureLoop) and calls the steps below. A
// subclass changes the rules by overriding the steps (Move, Stretch, OnKey, EndDrag,
// EndResize, the CanDock and DrawFocusRect they use, and what the end of a drag asks of the
// dock site: DocksOnRelease, DockAt, FloatAt), never by copying the loop or the end of a
// drag. StartDrag, StartResize and ToggleDocking are virtual for what a subclass does before
// a loop starts or on a double click; InitLoop, CancelLoop, Track, UpdateState and
// GetDockBar are not meant to be overridden.
#pragma once

#include <memory>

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
    // A floating bar's frame edge nHitTest (HTLEFT .. HTBOTTOMRIGHT) is dragged from pt. A
    // resize that ends without the button coming up puts back the size the bar had.
    virtual void StartResize(int nHitTest, CPoint pt);
    // A double click: a floating bar docks where it was last docked, a docked one floats
    // where it last floated (or at its place).
    virtual void ToggleDocking();

    // ---- Steps of the loops: what a subclass overrides ---------------------------------------
    // The pointer moved to pt (screen) during a drag: the outlines follow it, the side under
    // them is taken again (CanDock) and the outline drawn.
    virtual void Move(CPoint pt);
    // The pointer moved to pt during a resize: the bar takes the size the edge asks for (each
    // step commits it) and the frame's outline is drawn.
    virtual void Stretch(CPoint pt);
    // A key went down or up during a drag: Ctrl keeps the outline floating, Shift turns it.
    virtual void OnKey(int nChar, BOOL bDown);
    // The button came up: a drag docks the bar where the outline is or floats it, a resize
    // floats it at its new size. The loop is over (CancelLoop) when they return.
    virtual void EndDrag();
    virtual void EndResize();
    // The side the outline is over (CBRS_ALIGN_* of a dock bar that would take the bar), or 0.
    virtual DWORD CanDock();
    // Draws the outline where the drag or resize would leave the bar (bRemoveRect: erases it).
    virtual void DrawFocusRect(BOOL bRemoveRect = FALSE);

    // ---- What the end of a drag asks: what a subclass overrides -----------------------------
    // EndDrag remembers where the bar docked or floated (for the double click) and leaves
    // the rest to these. Whether a release over a side docks the bar there (else it floats
    // where the outline was): always, here.
    virtual BOOL DocksOnRelease();
    // Docks the bar in pDockBar at rect (screen) through the dock site, which lays out again.
    virtual void DockAt(CDockBar* pDockBar, const CRect& rect);
    // Floats the bar through the dock site, its floating frame's top-left at pt (screen),
    // lying as dwStyle's alignment says. The end of a resize and the double click float
    // through it too.
    virtual void FloatAt(CPoint pt, DWORD dwStyle);

    // ---- The loop itself: not meant to be overridden ------------------------------------------
    // Starts a loop: keys cleared, the bar's style taken, the desktop locked for drawing.
    void InitLoop();
    // Ends it: outline erased, capture released, desktop unlocked, the idle prompt back.
    void CancelLoop();
    // The mouse loop; TRUE when it ended with the button up. It ends without a change (FALSE)
    // on Esc, the right button, the loss of the capture or the program's end.
    BOOL Track();
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    // The dock site's dock bar for the side.
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    // Moves rect so that the pointer lies inside it.
    void AdjustWindowForFloat(CRect& rect);
    // Commits a floating size to the bar: the width, then the height when bHeight.
    void CommitFloatingSize(CSize size, BOOL bHeight);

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
    CDC* m_pDC = nullptr;         // the desktop's, while a loop runs (m_trackingDC)
    BOOL m_bDragging = FALSE;     // moving (else resizing)
    int m_nHitTest = 0;           // the edge being dragged while resizing

    UINT m_uMRUDockID = 0;             // dock bar the bar was last docked in, 0 = none
    CRect m_rectMRUDockPos;            // where, in that dock bar's client coordinates
    DWORD m_dwMRUFloatStyle = 0;       // alignment and CBRS_FLOAT_MULTI of its last floating frame
    CPoint m_ptMRUFloatPos{-1, -1};    // top-left of its last floating frame; negative = never floated

private:
    std::unique_ptr<CDC> m_trackingDC;  // owns m_pDC's context from InitLoop to CancelLoop
};
