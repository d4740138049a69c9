// DTKFrameWnd: the toolkit's top-level docking frame, base of the program's main frames. Its
// dock bars are toolkit dock bars and its floating bars float in the toolkit's floating frame;
// it docks bars at a row and column with a share and thickness, keeps dock rows in order when
// bars are shown and hidden, saves and restores the toolkit's dock layout, and under Windows 4
// and later can paint its own caption (a gradient and a title split in two fonts).
#pragma once

#include <afxext.h>

#include "dtk_dock_site.h"

class DTKControlBarManager;
class DTKDockState;

class DTKFrameWnd : public CFrameWnd, public DTKDockSite {
    DECLARE_DYNCREATE(DTKFrameWnd)
public:
    DTKFrameWnd();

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

    // ---- Overrides -------------------------------------------------------------------------------
    // The framework's layout; then the first layout repaints everything and later ones let
    // the dock bars repaint the bars that moved.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    // ---- Own overridables, in slot order ------------------------------------------------------
    // Docks at column and row of the dock bar nDockBarID (0 or unknown: the bar's side), with
    // the width share and the thickness committed for that side.
    virtual void DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nColumn, int nRow, float fWidthShare,
                                  int nThickness);
    virtual void LoadBarState(LPCTSTR lpszProfileName);
    virtual void SaveBarState(LPCTSTR lpszProfileName);
    virtual void SetDockState(DTKDockState& state);
    virtual void GetDockState(DTKDockState& state);
    DTKControlBarManager* GetControlBarManager() override;
    virtual void SetControlBarManager(DTKControlBarManager* pManager);
    virtual void OnReserved(int, int, int) {}

protected:
    CRect m_rectLastLayout;  // what the bars left of the client area at the last layout

    afx_msg LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();

    DECLARE_MESSAGE_MAP()
};
