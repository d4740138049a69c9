// DTKMiniDockFrameWnd: the small tool-window frame in which a toolkit bar floats. It carries a
// toolkit dock bar of its own, hands caption drags, edge drags and caption double clicks to
// the floating bar's drag context, hides its bars when it is closed, and keeps its caption
// equal to its bar's title.
#pragma once

#include <afxext.h>

#include "dtk_dock_bar.h"

class DTKMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(DTKMiniDockFrameWnd)
public:
    DTKMiniDockFrameWnd();

    // The frame (owned by pParent, hidden) and its floating dock bar, lying as dwBarStyle's
    // alignment says; a bar of CBRS_SIZE_DYNAMIC gets a frame whose border resizes it.
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    // The framework's layout, then the caption takes the dock bar's text.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Lays the bars out and, with FWS_SNAPTOBARS, moves the frame to (x, y) (screen) at the
    // size they need; the third argument is not read.
    virtual void RecalcLayoutAt(int x, int y, int nReserved = 0);

    DTKDockBar m_wndToolkitDockBar;  // the floating dock bar (the framework's one is not made)
    DWORD m_dwReserved = 0;

protected:
    // The first bar docked in the floating dock bar, or null.
    CControlBar* FirstToolkitBar() const;

    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
