// DTKCustomStatusBar: a status bar whose panes it draws itself, so that each pane can have its
// own text colour, background colour, text alignment, a bitmap instead of its text, and its
// own mouse cursor; a child window (a progress indicator, say) can stand in the first pane,
// which then follows the child's width and keeps the child as tall as the pane.
#pragma once

#include "dtk_status_bar.h"

// What a DTKPaneInfo changes (mask) and what a pane has been given (flags).
#define DTK_PANE_ID         0x0001
#define DTK_PANE_STYLE      0x0002
#define DTK_PANE_WIDTH      0x0004
#define DTK_PANE_TEXT       0x0008
#define DTK_PANE_ALIGN      0x0010  // TA_LEFT, TA_CENTER or TA_RIGHT
#define DTK_PANE_TEXTCOLOR  0x0020
#define DTK_PANE_BKCOLOR    0x0040
#define DTK_PANE_BITMAP     0x0080
#define DTK_PANE_CURSOR     0x0100
#define DTK_PANE_ATTRIBUTES 0x01F0  // the bits a pane keeps as its own

// A change to one pane: the fields whose mask bits are set.
class DTKPaneInfo {
public:
    DTKPaneInfo() = default;

    int m_nIndex = 0;
    UINT m_nID = 0;
    UINT m_nStyle = 0;
    int m_cxWidth = 0;
    CString m_strText;
    COLORREF m_clrText = 0;
    COLORREF m_clrBackground = 0;
    CBitmap* m_pBitmap = nullptr;  // not owned: it must outlive its use by the pane
    HCURSOR m_hCursor = nullptr;
    UINT m_nAlign = 0;
    UINT m_nMask = 0;
};

// The look a pane has been given.
struct DTKPaneAttributes {
    COLORREF clrText;
    COLORREF clrBackground;
    CBitmap* pBitmap;  // not owned
    HCURSOR hCursor;
    UINT nAlign;
    UINT nFlags;  // DTK_PANE_ALIGN .. DTK_PANE_CURSOR
};

class DTKCustomStatusBar : public DTKStatusBar {
    DECLARE_DYNAMIC(DTKCustomStatusBar)
public:
    DTKCustomStatusBar() = default;
    ~DTKCustomStatusBar() override;

    // The panes, each drawn by the bar; their looks start plain.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    // Changes what the mask of info says. With bResize, a pane given a bitmap (and no width)
    // becomes as wide as the bitmap, and the bar at least as tall, the frame laying out again.
    void SetPaneInfoEx(const DTKPaneInfo& info, BOOL bResize = FALSE);
    // The look pane nIndex has been given.
    const DTKPaneAttributes& GetPaneAttributes(int nIndex) const;
    // Where pane nIndex lies in the bar's client area, as the control has laid the panes out.
    // Throws CInvalidArgException for a pane the control does not have.
    CRect GetPaneRect(int nIndex) const;
    // The first pane whose rectangle holds the point (client coordinates), -1 for none.
    int PaneFromPoint(CPoint point) const;

    // The window that stands in the first pane (a child of the bar; not owned; null for
    // none). While there is one, the bar's window text is not shown.
    void SetPaneWindow(CWnd* pWnd);
    CWnd* GetPaneWindow() const { return m_pPaneWindow; }

    // ---- Overrides -------------------------------------------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The most parts the bar asks the control for when it looks for a pane's place.
    static constexpr int kMaxParts = 32;

protected:
    int m_nMinHeightSet = 0;          // the height last given with SB_SETMINHEIGHT
    CWnd* m_pPaneWindow = nullptr;    // not owned
    CString* m_pString = nullptr;     // owned
    DTKPaneAttributes* m_pAttributes = nullptr;  // owned; one per pane

    // The parent frame lays out again (a WM_SIZE with its own size).
    void RelayoutParent();
    // The first pane as wide as the child window's right edge, the child as tall as the pane.
    void FitPaneWindow();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeightEx(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextEx(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeParentEx(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
