// The toolkit's MDI children: the plain one and the one that hosts a bar.
#include "dtk_mdi_child_wnd.h"

#include "dtk_bar_host_child.h"
#include "dtk_mdi_frame_wnd.h"

// Gives the active place back to the MDI children when one of them is clicked or activated: each
// handler lets the framework act first, then clears the MDI frame's active floating frame. The
// child that hosts a bar is built over this class.
IMPLEMENT_DYNCREATE(DTKMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(DTKMDIChildWnd, CMDIChildWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_CHILDACTIVATE()
END_MESSAGE_MAP()

void DTKMDIChildWnd::TakeActiveFromFloatingFrame() {
    if (DTKMDIFrameWnd* pFrame = DYNAMIC_DOWNCAST(DTKMDIFrameWnd, GetMDIFrame())) pFrame->ActivateFloatingFrame(nullptr);
}

int DTKMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int nResult = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A click that does not activate the child leaves the floating frame active.
    if (nResult != MA_NOACTIVATE && nResult != MA_NOACTIVATEANDEAT) TakeActiveFromFloatingFrame();
    return nResult;
}

void DTKMDIChildWnd::OnChildActivate() {
    CMDIChildWnd::OnChildActivate();
    TakeActiveFromFloatingFrame();
}

// ---- The child that hosts a bar ------------------------------------------------------------------

template class DTKBarHostChild<DTKMDIChildWnd>;

IMPLEMENT_DYNCREATE(DTKControlBarMDIChildWnd, DTKMDIChildWnd)
