// DTKFrameWnd: the toolkit's top-level docking frame, base of the program's main frames. Its
// dock bars are toolkit dock bars and its floating bars float in the toolkit's floating frame;
// it docks bars at a row and column with a share and thickness, keeps dock rows in order when
// bars are shown and hidden, saves and restores the toolkit's dock layout, and under Windows 4
// and later can paint its own caption (a gradient and a title split in two fonts).
#pragma once

#include "dtk_docking_frame.h"

class DTKFrameWnd : public DTKDockingFrame<CFrameWnd> {
    DECLARE_DYNCREATE(DTKFrameWnd)
public:
    DTKFrameWnd() = default;

    using DTKDockingFrame<CFrameWnd>::DockControlBar;

    // ---- Own overridables, in slot order ------------------------------------------------------
    // Docks at column and row of the dock bar nDockBarID (0 or unknown: the bar's side), with
    // the width share and the thickness committed for that side.
    virtual void DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                  int nThickness);
    virtual void OnReserved(int, int, int) {}
};
