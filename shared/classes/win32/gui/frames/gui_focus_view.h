// Gui_Focus_View: a view of controls that gives the keyboard back to the control that had it
// when its frame or the view itself is activated again (after the user went to another
// program, say); with none to give it back to, its list control takes it.
#pragma once

#include "classes/win32/gui/frames/gui_view.h"

class Gui_Focus_View : public Gui_View {
    DECLARE_DYNAMIC(Gui_Focus_View)
public:
    Gui_Focus_View() = default;

    // The control that takes the focus when the view is activated with no other to give it to.
    virtual CWnd* getListControl() = 0;

protected:
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;

private:
    BOOL m_active = FALSE;      // as the frame last said
    HWND m_hWndFocus = nullptr;  // the window that had the focus when the view went inactive
};
