// DTKFrameWnd: the toolkit's docking frame.
#include "dtk_frame_wnd.h"

#include "dtk_frame_docking.h"

// Hands docking at a column and row unchanged to the helper that the MDI frame's re-docking uses
// too.
IMPLEMENT_DYNCREATE(DTKFrameWnd, CFrameWnd)

void DTKFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                   int nThickness) {
    dtk_frame::DockControlBarAt(this, pBar, nDockBarID, nColumn, nRow, fWidthShare, nThickness);
}
