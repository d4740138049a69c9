// DTKDockingFrame<TFrame>: what the toolkit's docking frames (DTKFrameWnd over CFrameWnd,
// DTKMDIFrameWnd over CMDIFrameWnd) are alike: toolkit dock bars on the sides, docking,
// floating and showing bars through the toolkit's rules, the end of each layout, the saved
// dock layouts, and under Windows 4 and later a caption of their own (a gradient and a title
// split in two fonts). Instantiated for those two frame classes only (dtk_docking_frame.cpp).
#pragma once

#include <afxext.h>

#include "dtk_dock_site.h"

class DTKControlBarManager;
class DTKDockState;

template <class TFrame>
class DTKDockingFrame : public TFrame, public DTKDockSite {
public:
    DTKDockingFrame();

    int m_nTitleAlign = 0;                   // 0 left, 1 centred, other values right
    DWORD m_dwReserved1 = 0;
    BOOL m_bCustomCaption = FALSE;           // the frame paints its own caption
    DWORD m_dwReserved2 = 0;
    DTKControlBarManager* m_pManager = nullptr;  // not owned
    BOOL m_bWin4;                            // the system's major version is above 3

    // A toolkit dock bar for each side in dwDockStyle (CBRS_ALIGN_*) that has none yet.
    void EnableDocking(DWORD dwDockStyle);
    // Docks at the dock bar nDockBarID (0: the bar's side) as a new row or at lpRect.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Only under Windows 4; returns the previous state. bRedraw repaints the caption band.
    BOOL EnableCustomCaption(BOOL bEnable, BOOL bRedraw);

    // ---- The dock site -----------------------------------------------------------------------
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) override;
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) override;
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) override;
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) override;
    DTKControlBarManager* GetControlBarManager() override;
    virtual void SetControlBarManager(DTKControlBarManager* pManager);

    // ---- Overrides -------------------------------------------------------------------------------
    // The framework's layout; then the first layout repaints everything and later ones let
    // the dock bars repaint the bars that moved.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    // ---- Saved layouts -------------------------------------------------------------------------
    virtual void LoadBarState(LPCTSTR lpszProfileName);
    virtual void SaveBarState(LPCTSTR lpszProfileName);
    virtual void SetDockState(DTKDockState& state);
    virtual void GetDockState(DTKDockState& state);

protected:
    CRect m_rectLastLayout;  // what the bars left of the client area at the last layout

    // Before a bar is docked: the MDI frame lets a toolkit bar know.
    void BeforeDock(CControlBar* pBar);
    // The custom caption's non-client messages, and the system colours refreshed for the
    // toolkit before the frame's own handling of WM_SYSCOLORCHANGE.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
