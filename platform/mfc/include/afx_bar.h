// CControlBar: a strip along a frame's edge (a status bar, a tool bar, a dock bar) that takes
// its share of the frame's client area when the frame lays out (WM_SIZEPARENT), updates the
// state of its commands at idle time, and may be docked at a side of its frame or float in a
// small frame of its own. Its styles (CBRS_*) say where it sits and how it is drawn; its
// links to the dock site, dock bar and drag context are the KvDockLinks it is made of.
#pragma once

#include "afx_dock_data.h"
#include "afx_wnd.h"

class CFrameWnd;

// ---- Child ids of a frame's control bars and panes -------------------------------------------
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST  0xE8FF
#define AFX_IDW_TOOLBAR          0xE800
#define AFX_IDW_STATUS_BAR       0xE801
#define AFX_IDW_PREVIEW_BAR      0xE802
#define AFX_IDW_RESIZE_BAR       0xE803
// The view (or other window) that fills what the bars leave of a frame's client area.
#define AFX_IDW_PANE_FIRST       0xE900
#define AFX_IDW_PANE_LAST        0xE9FF

// Commands that show and hide a frame's tool bar and status bar (the bars' own ids).
#define ID_VIEW_TOOLBAR    0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// ---- Bar styles (the low word of a bar's style; the window style keeps WS_* bits) -------------
#define CBRS_ALIGN_LEFT     0x1000L
#define CBRS_ALIGN_TOP      0x2000L
#define CBRS_ALIGN_RIGHT    0x4000L
#define CBRS_ALIGN_BOTTOM   0x8000L
#define CBRS_ALIGN_ANY      0xF000L
#define CBRS_BORDER_LEFT    0x0100L
#define CBRS_BORDER_TOP     0x0200L
#define CBRS_BORDER_RIGHT   0x0400L
#define CBRS_BORDER_BOTTOM  0x0800L
#define CBRS_BORDER_ANY     0x0F00L
#define CBRS_TOOLTIPS       0x0010L  // tips for the bar's tools
#define CBRS_FLYBY          0x0020L  // prompts in the status line while the mouse is over a tool
#define CBRS_FLOAT_MULTI    0x0040L  // several bars may float in one frame
#define CBRS_BORDER_3D      0x0080L  // border lines with a highlight inside
#define CBRS_HIDE_INPLACE   0x0008L
#define CBRS_SIZE_DYNAMIC   0x0004L  // the bar's shape follows the room it gets
#define CBRS_SIZE_FIXED     0x0002L  // the bar keeps its shape when docked at any side
#define CBRS_FLOATING       0x0001L  // the bar floats (set by docking)
#define CBRS_ORIENT_HORZ    (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT    (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY     (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL            0xFFFFL
#define CBRS_NOALIGN        0x00000000L
#define CBRS_LEFT           (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP            (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT          (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM         (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// ---- Layout modes of CalcDynamicLayout ---------------------------------------------------------
#define LM_STRETCH  0x01  // stretch across the whole length offered
#define LM_HORZ     0x02  // horizontal (else vertical)
#define LM_MRUWIDTH 0x04  // the most recently used width (floating)
#define LM_HORZDOCK 0x08  // docked at the top or bottom
#define LM_VERTDOCK 0x10  // docked at the left or right
#define LM_LENGTHY  0x20  // the length given is a height (else a width)
#define LM_COMMIT   0x40  // remember the length given

// The width of the border lines of a bar (two pixels: a line and its highlight).
#define KV_CX_BAR_BORDER 2
#define KV_CY_BAR_BORDER 2

class CControlBar : public CWnd, public KvDockLinks {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    // Takes the bar out of its dock site's list and its dock bar, and frees its drag context
    // and element array.
    ~CControlBar() override;

    // ---- Attributes -------------------------------------------------------------------------
    int GetCount() const { return m_nCount; }
    // Sets the bar style (CBRS_*); OnBarStyleChange sees the old and the new one.
    void SetBarStyle(DWORD dwStyle);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    // The frame the bar is docked in: its floating frame while it floats, else its frame.
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    // The sides the bar may be docked at (CBRS_ALIGN_*, plus CBRS_FLOAT_MULTI); 0 switches
    // docking off but keeps the drag context. The bar's owner becomes its parent when it has
    // none.
    void EnableDocking(DWORD dwDockStyle);

    // ---- Layout -------------------------------------------------------------------------------
    // The bar's size: a stretched bar takes 32767 in its long direction.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The bar's size for a length and LM_* mode; the base uses CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // The client rectangle less the borders, for a horizontal or vertical bar.
    void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // ---- Showing --------------------------------------------------------------------------------
    // Shows or hides the bar at the next layout of its frame (a later call overrides).
    virtual void DelayShow(BOOL bShow);
    // Visible, or about to become visible at the next layout.
    virtual BOOL IsVisible() const;
    // Applies a delayed show or hide within a layout and returns the bar's alignment, border
    // and visibility bits as they are after it.
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual BOOL IsDockBar() const;

    // ---- Commands and drawing ------------------------------------------------------------------
    // Brings the state of the bar's tools up to date through pTarget's command handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    virtual void DoPaint(CDC* pDC);
    // Draws the border lines the bar style asks for and moves rect's sides inside them.
    void DrawBorders(CDC* pDC, CRect& rect);

    // ---- Saved layouts ----------------------------------------------------------------------
    // The bar's record of a dock layout: id, visibility, most recent width and, while it is
    // docked, its position in its dock bar and its drag context's last places.
    void GetBarInfo(CControlBarInfo* pInfo);
    // Takes a record back: width and drag context, then moves the bar to the recorded place
    // (when it sits in a dock bar) and shows or hides it.
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // ---- Overrides -------------------------------------------------------------------------------
    // A floating bar takes its floating frame along.
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Notifications and commands from the bar's children that the bar does not handle go to
    // its owner (the frame), so its buttons work like the frame's menu items.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // ---- Implementation (public as in the original library) -----------------------------------
    int m_cxLeftBorder = 0;
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 0;
    int m_cyBottomBorder = 0;
    int m_cxDefaultGap = 2;
    UINT m_nMRUWidth = 32767;  // the most recent width while floating

    // The bar's elements (panes, buttons): m_nCount records of the size the class chose,
    // zero-filled by AllocElements.
    int m_nCount = 0;
    void* m_pData = nullptr;
    BOOL AllocElements(int nElements, int cbElement);

    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };
    UINT m_nStateFlags = 0;
    DWORD m_dwStyle = 0;         // the bar style, CBRS_*
    BOOL m_bAutoDelete = FALSE;  // delete the object when its window is gone

protected:
    // Paints the non-client area of a bar whose borders lie outside its client area: the
    // face colour and the border lines.
    void EraseNonClient();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
