// Calls on a docking frame: through its DTKDockSite, else the framework frame's own.
#include "dtk_dock_site.h"

namespace dtk_site {

// DTKDockSite is not derived from CFrameWnd, so this is a cast across to another base of the
// frame's real class and needs run-time type information. It gives null for a frame that does not
// implement the interface.
DTKDockSite* Of(CFrameWnd* pFrame) { return dynamic_cast<DTKDockSite*>(pFrame); }

void ShowControlBar(CFrameWnd* pFrame, CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    // Without a frame the request is dropped silently, here and in the three calls below.
    if (!pFrame) return;
    if (DTKDockSite* pSite = Of(pFrame))
        pSite->ShowControlBar(pBar, bShow, bDelay);
    else
        pFrame->ShowControlBar(pBar, bShow, bDelay);
}

void DockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pFrame) return;
    if (DTKDockSite* pSite = Of(pFrame))
        pSite->DockControlBar(pBar, pDockBar, lpRect);
    else
        pFrame->DockControlBar(pBar, pDockBar, lpRect);
}

void ReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pFrame) return;
    if (DTKDockSite* pSite = Of(pFrame))
        pSite->ReDockControlBar(pBar, pDockBar, lpRect);
    else
        pFrame->ReDockControlBar(pBar, pDockBar, lpRect);
}

void FloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pFrame) return;
    if (DTKDockSite* pSite = Of(pFrame))
        pSite->FloatControlBar(pBar, point, dwStyle);
    else
        pFrame->FloatControlBar(pBar, point, dwStyle);
}

DTKControlBarManager* GetControlBarManager(CFrameWnd* pFrame) {
    // Null comes back for no frame, for a frame that is not a dock site and for a site without a
    // manager, so callers must check the result.
    DTKDockSite* pSite = pFrame ? Of(pFrame) : nullptr;
    return pSite ? pSite->GetControlBarManager() : nullptr;
}

}  // namespace dtk_site
