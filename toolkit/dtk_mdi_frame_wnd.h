// DTKMDIFrameWnd: the toolkit's MDI main frame. It docks, floats and shows bars and paints
// its caption as the docking frame does (DTKDockingFrame), and in addition lets a bar live as
// an MDI child window of its own ("Float In Main Window"). A floating frame can stand in for
// the active MDI child: commands, help and menu updates go to it first while it is active.
#pragma once

#include "dtk_docking_frame.h"

// The resources (title, icon, menu) of the MDI children that host bars are the program's.
#define DTK_IDR_BAR_MDI_CHILD 20520

class DTKMDIFrameWnd : public DTKDockingFrame<CMDIFrameWnd> {
    DECLARE_DYNCREATE(DTKMDIFrameWnd)
public:
    DTKMDIFrameWnd() = default;

    using DTKDockingFrame<CMDIFrameWnd>::DockControlBar;

    // The class of the MDI children made for bars (an DTKControlBarMDIChildWnd or a class
    // derived from it); bars cannot float in the main window while it is unset.
    CRuntimeClass* m_pBarChildClass = nullptr;
    // Where the next bar floated into an MDI child without a position goes (client
    // coordinates of the MDI client).
    int m_nNextCascadeX = 30;
    int m_nNextCascadeY = 30;
    // Cascade steps and the margin at which a cascade starts again.
    static const int kCascadeStepX = 20;
    static const int kCascadeStepY = 23;
    static const int kCascadeStart = 30;

    // ---- Bars in MDI children ---------------------------------------------------------------------
    // Floats a bar in an MDI child of this frame at (x, y) (screen; either negative: the next
    // cascade position), lying as dwStyle says; a bar alone in such a child already only
    // moves it.
    void FloatControlBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle);
    // Takes a bar out of its MDI child into a floating frame at (x, y) (screen).
    void FloatControlBarFromMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle);
    // For a saved layout's bar that was kept in an MDI child: a new, hidden bar child lying as
    // bHorz says; its floating dock bar, or null when no such child can be made.
    CDockBar* CreateBarMDIChildForLayout(BOOL bHorz);
    // Moves a bar child (keeping its size) so that its dock bar's top-left lies at
    // ptMainClient (the main window's client coordinates, as a saved layout records it),
    // kept inside the MDI client.
    void PlaceBarMDIChild(CFrameWnd* pChild, CPoint ptMainClient);

    // ---- Overrides ----------------------------------------------------------------------------------
    // The active floating frame, else the active MDI child, else the frame.
    CFrameWnd* GetActiveFrame() override;

    // ---- Own overridables, in slot order ----------------------------------------------------------
    // Docks at column and row of the dock bar nDockBarID, as DTKFrameWnd::DockControlBarEx, the
    // bar told first.
    virtual void ReDockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                    int nThickness);
    // A hidden MDI child of m_pBarChildClass with the resources DTK_IDR_BAR_MDI_CHILD, or null
    // (no class set, or the child could not be made). The arguments are not read.
    virtual CFrameWnd* CreateBarMDIChild(DWORD dwStyle, DWORD dwFlags);
    // Null clears the active floating frame; another frame is told it is active and becomes it.
    virtual void SetActiveFloatingFrame(CFrameWnd* pFrame);
    // Makes pFrame (or, with null, the MDI children again) what stands for the active child:
    // the old one is told it is inactive, the MDI client's caption state follows, the title
    // and menu are brought up to date.
    virtual void ActivateFloatingFrame(CFrameWnd* pFrame);
    virtual int GetAppFlag() const { return m_nAppFlag; }
    virtual void SetAppFlag(int nFlag) { m_nAppFlag = nFlag; }

    // The active floating frame, or null (also once its window is gone).
    CFrameWnd* GetActiveFloatingFrame() const;

protected:
    // Kept by window: a floating frame may go (and take its object along) while it is active.
    HWND m_hWndActiveFloatingFrame = nullptr;
    int m_nAppFlag = 0;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    // The window menu's arrangements of the children: cascade, tile either way, arrange icons.
    afx_msg BOOL OnArrangeChildren(UINT nID);
    // Those commands are offered while there is a child to arrange.
    afx_msg void OnUpdateArrangeChildren(CCmdUI* pCmdUI);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarContextMenu(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
