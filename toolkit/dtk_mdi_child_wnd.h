// The MDI children of the toolkit's MDI frame. DTKMDIChildWnd takes the place of the active
// child back from a floating frame when it is clicked or activated. DTKControlBarMDIChildWnd
// hosts bars floated into the main window in a toolkit dock bar of its own: its caption is
// its bar's title, sizing it sizes its bar, closing it hides the bar (showing the bar brings
// it back), and where it stands is where the bar floats next.
#pragma once

#include <afxext.h>

#include "dtk_dock_bar.h"

class DTKMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(DTKMDIChildWnd)
public:
    DTKMDIChildWnd() = default;

protected:
    // The MDI frame's active floating frame gives way to the MDI children.
    void TakeActiveFromFloatingFrame();

    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnChildActivate();

    DECLARE_MESSAGE_MAP()
};

// What an MDI child that hosts bars does, over the MDI child class it is made from (the plain
// toolkit child here, the workbook's sheet for the workbook); the bodies are in
// dtk_bar_host_child.h, which only the sources that make such a class include.
template <class TChild>
class DTKBarHostChild : public TChild {
public:
    DTKBarHostChild();

    DTKDockBar m_wndToolkitDockBar;  // floating, in an MDI child (child AFX_IDW_DOCKBAR_FLOAT)
    DWORD m_dwReserved = 0;

    // The dock bar, made among the MDI frame's bars and then moved into the child.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The framework's layout, then the caption takes the dock bar's text.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // No client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // The bar the child's size, closing and place act on: the first docked bar, unless the
    // dock bar takes several (CBRS_FLOAT_MULTI); null when there is none.
    CControlBar* HostedBar() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};

class DTKControlBarMDIChildWnd : public DTKBarHostChild<DTKMDIChildWnd> {
    DECLARE_DYNCREATE(DTKControlBarMDIChildWnd)
public:
    DTKControlBarMDIChildWnd() = default;
};
