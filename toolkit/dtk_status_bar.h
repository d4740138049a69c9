// DTKStatusBar: the toolkit's status bar, a toolkit control bar over the system's status
// control ("msctls_statusbar32"). Its panes each belong to a command id (the indicators), so
// that the frame's command handlers fill them at idle time; the pane of id 0 shows the
// frame's prompts (its window text). A pane is 6 pixels wider than its text; the panes that
// stretch share the width the others leave, the last of them taking the remainder.
// Pane indices outside the table throw CInvalidArgException.
#pragma once

#include "dtk_control_bar.h"

// One pane of the table (the library's pane record).
typedef AFX_STATUSPANE DTKStatusPane;

class DTKStatusBar : public DTKControlBar {
    DECLARE_DYNAMIC(DTKStatusBar)
public:
    DTKStatusBar();
    // Destroys the pane texts before the bar goes.
    ~DTKStatusBar() override;

    // A status bar along the bottom of pParentWnd; with a size grip when the parent can be
    // sized. The low word of dwStyle is the bar style (CBRS_*).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: the text (and width) of the string resource of its id; 0 gives a
    // quarter of the screen's width, and as the first pane stretches without borders. A null
    // array makes nIDCount empty panes. FALSE when a string could not be loaded.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const { return m_panes.CommandToIndex(nIDFind); }
    UINT GetItemID(int nIndex) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    // Sends the text at once (bUpdate) or at the next paint; nothing when it did not change.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    // Lays the panes out again and/or sends the texts waiting for the next paint.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    int GetPaneCount() const { return m_panes.GetCount(); }

    // The bar's inside rectangle, less the size grip when there is one.
    void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // ---- Overrides -------------------------------------------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Along the top or bottom: the whole width and one line of the control's font. At a side:
    // nothing (the bar takes no room there).
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

    // ---- Own overridable ---------------------------------------------------------------------------
    // An owner-drawn pane (SBPS_OWNERDRAW) is drawn here; nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    int m_nMinHeight = 0;  // SB_SETMINHEIGHT

protected:
    KvStatusPanes m_panes;

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The command user interface of one pane: Enable greys it (SBPS_DISABLED: the control shows
// it empty), SetCheck pops it out (SBPS_POPOUT), SetText sets its text.
class DTKStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override;
    void SetCheck(int nCheck) override;
    void SetText(LPCTSTR lpszText) override;
};
