// What the toolkit's docking frames (the single-document frame and the MDI frame) do alike
// with their bars: dock bars of the toolkit on each side, docking (at a rectangle, back at a
// placeholder, at a column and row with a share and thickness), floating in the toolkit's
// floating frame, showing and hiding, and the end of a layout (first layout repaints all,
// later ones let the dock bars repaint the bars that moved).
#pragma once

#include <afxext.h>

namespace dtk_frame {

// The frame's dock bar for a bar's side: the first side of the frame's map (top, bottom,
// left, right) whose alignment equals the bar's alignment bits; null when there is none.
CDockBar* DockBarOfSide(CFrameWnd* pFrame, const CControlBar* pBar);
// A toolkit dock bar for each side in dwDockStyle that has none yet; floating bars float in
// the toolkit's floating frame. Throws the resource exception when a dock bar cannot be made.
void EnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle);
// Docks at pDockBar (or the dock bar of the bar's side) at lpRect (screen) or as a new row.
void DockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
// Docks back where the bar's placeholder stands (the dock bar holding it, else the last one
// of the bar's side).
void ReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
// Docks at a column and row of the dock bar nDockBarID (0 or unknown: the bar's side) with a
// width share and a thickness committed for the side.
void DockControlBarAt(CFrameWnd* pFrame, CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow,
                      float fWidthShare, int nThickness);
// The style a bar floats with (in a floating frame or an MDI child): a bar of
// CBRS_SIZE_DYNAMIC floats lying down.
DWORD FloatingStyle(const CControlBar* pBar, DWORD dwStyle);
// Floats at point (screen), lying as dwStyle says; a bar alone in its floating frame only
// moves it.
void FloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle);
// Shows or hides a bar (its floating frame following), then lets its dock bar mark the rows
// that move.
void ShowControlBar(CFrameWnd* pFrame, CControlBar* pBar, BOOL bShow, BOOL bDelay);
// After the framework's layout: the first layout (rectLast empty) repaints the frame and its
// children, later ones flush the dock bars' pending repaints; rectLast becomes the area the
// bars leave.
void FinishLayout(CFrameWnd* pFrame, CRect& rectLast);

// The first bar docked in a dock bar, or null.
CControlBar* FirstDockedBar(const CDockBar* pDockBar);
// A frame that shows one dock bar's bars (a floating frame, an MDI child that hosts a bar)
// keeps its caption equal to the dock bar's text.
void TakeCaptionOf(CWnd* pFrame, const CDockBar* pDockBar);

}  // namespace dtk_frame
