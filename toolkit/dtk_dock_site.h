// The frame side of docking, as the toolkit's bars, dock bars and drag contexts ask for it.
// A frame that hosts toolkit bars (the docking frame, the MDI frames, the floating frame)
// implements DTKDockSite; the calls below go through it, or to CFrameWnd's own operations for
// a frame that does not. Bars and dock bars include only this header, so frames and bars
// depend on each other through it and not through each other's headers.
#pragma once

#include <afxext.h>

class DTKControlBarManager;

class DTKDockSite {
public:
    // Shows or hides a bar (at the next layout when bDelay), its floating frame following.
    virtual void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) = 0;
    // Docks a bar at pDockBar (or a dock bar of the bar's side) at lpRect (screen), or as a
    // new row.
    virtual void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) = 0;
    // Docks a bar back where its placeholder stands.
    virtual void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) = 0;
    // Floats a bar at point (screen) with the alignment of dwStyle.
    virtual void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) = 0;
    // The frame's control-bar manager, or null.
    virtual DTKControlBarManager* GetControlBarManager() = 0;

protected:
    ~DTKDockSite() = default;
};

// Calls on a frame: through its DTKDockSite when it is one, else CFrameWnd's own.
namespace dtk_site {

DTKDockSite* Of(CFrameWnd* pFrame);
void ShowControlBar(CFrameWnd* pFrame, CControlBar* pBar, BOOL bShow, BOOL bDelay);
void DockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
void ReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
void FloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle);
DTKControlBarManager* GetControlBarManager(CFrameWnd* pFrame);

}  // namespace dtk_site
