// CMiniFrameWnd: a small frame with a tool-window caption (a palette, a floating bar's
// frame) that can follow its owner frame's activation, showing and enabling; and
// CMiniDockFrameWnd, the floating frame in which control bars float, with a dock bar of its
// own whose bars it sizes itself to (FWS_SNAPTOBARS).
#pragma once

#include "afx_dockbar.h"
#include "afx_frame.h"

// Mini frame styles (low word of the window style).
#define MFS_SYNCACTIVE   0x00000100L  // looks active while its owner frame is, and follows it (WM_FLOATSTATUS)
#define MFS_4THICKFRAME  0x00000200L  // no sizing border
#define MFS_THICKFRAME   0x00000400L  // a sizing border
#define MFS_MOVEFRAME    0x00000800L  // the border only moves the frame
#define MFS_BLOCKSYSMENU 0x00001000L  // the caption's icon opens no system menu

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();

    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd = nullptr, UINT nID = 0);

    // Grows a client rectangle to the window rectangle of a mini frame of that style.
    static void PASCAL CalcBorders(LPRECT lpClientRect, DWORD dwStyle = WS_THICKFRAME | WS_CAPTION,
                                   DWORD dwExStyle = 0);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    BOOL m_bSyncActive = FALSE;  // looks active because its owner frame is
    BOOL m_bHiddenByOwner = FALSE;  // hidden with its owner (FS_HIDE); shown again with it

    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg BOOL OnNcActivate(BOOL bActive);

    DECLARE_MESSAGE_MAP()
};

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();

    // The frame (owned by pParent, hidden) and its floating dock bar, turned as dwBarStyle's
    // alignment says and taking several bars when it has CBRS_FLOAT_MULTI.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // The frame's caption follows its dock bar's (a single bar's title).
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CDockBar m_wndDockBar;

protected:
    // The frame's floating dock bar (child AFX_IDW_DOCKBAR_FLOAT: m_wndDockBar, or a
    // subclass's own) and its first docked bar, or null.
    CDockBar* GetFloatingDockBar() const;
    CControlBar* FirstDockedBar() const;

    // Closing hides the bars; the frame stays for them.
    afx_msg void OnClose();
    // The caption drags the bar (the whole frame for a frame of several bars); the border
    // resizes it.
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);

    DECLARE_MESSAGE_MAP()
};
