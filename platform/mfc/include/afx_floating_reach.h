// Floating frames put back from a saved layout stay where the user can reach them. A layout
// written on another screen, scaled from a tiny saved screen size, or damaged can place a
// floating frame far outside every monitor; such a frame is moved, keeping its size, so that
// it lies inside the work area as far as it fits (its caption always does). A frame whose
// caption is at least partly reachable keeps the place the user gave it.
#pragma once

#include "afx_frame.h"

// The work area of the virtual screen: the smallest rectangle holding every monitor's work
// area (the screen less the taskbar and other docked desktop bars).
RECT AFXAPI KvGetWorkArea();
// Replaces the work area with a rectangle of the caller's (tests of other screens); null puts
// the monitors' back. For the user-interface thread: not guarded against other threads.
void AFXAPI KvOverrideWorkArea(const RECT* pRect);

// How much of the caption, across, must lie inside the work area for a frame to stay put
// (a narrower frame: its whole width).
const int kKvReachableCaptionWidth = 40;

// Where a window of the given size, its top-left at (left, top), must go so that the user can
// reach it: its place unchanged when the top cyCaption pixels (its caption and top border)
// lie inside the work area from top to bottom and at least kKvReachableCaptionWidth of them
// across; otherwise the nearest place that puts the window inside the work area, or, when it
// is wider or taller than the work area, that starts at its left or top edge. The place may
// be anywhere (a scaled or damaged position), hence 64-bit.
POINT AFXAPI KvReachableWindowPos(LONGLONG left, LONGLONG top, SIZE sizeWindow, int cyCaption, const RECT& rectWork);

// Moves a floating frame (keeping its size) so that its client area starts at ptClient, as
// a saved layout records it, or to the reachable place nearest to that. A frame that is a
// child window (floating inside an MDI frame's client area) is placed as recorded.
void AFXAPI KvPlaceFloatingFrame(CFrameWnd* pFloatingFrame, POINT ptClient);

// Moves a floating frame that lies out of reach where it stands (keeping its size) to the
// reachable place nearest to it: for a bar floated again at the place a saved layout
// remembered for it. A child frame stays where it is.
void AFXAPI KvKeepFloatingFrameInReach(CFrameWnd* pFloatingFrame);
