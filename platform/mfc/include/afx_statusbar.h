// CStatusBar: the status line at the bottom of a frame, a control bar over the common status
// control ("msctls_statusbar32"). Its panes each belong to a command id (the indicators), so
// that the frame's command handlers fill them at idle time; the pane of id 0 (ID_SEPARATOR)
// shows the frame's prompts (its window text).
#pragma once

#include "afx_bar.h"

// Indicator ids of the usual panes.
#define ID_SEPARATOR      0
#define ID_INDICATOR_EXT  0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM  0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR  0xE704
#define ID_INDICATOR_REC  0xE705
#define ID_INDICATOR_KANA 0xE706

// Pane styles; the low word goes to the control with the text.
#define SBPS_NORMAL     0x0000
#define SBPS_NOBORDERS  0x0100  // SBT_NOBORDERS
#define SBPS_POPOUT     0x0200  // SBT_POPOUT
#define SBPS_OWNERDRAW  0x1000  // SBT_OWNERDRAW
#define SBPS_DISABLED   0x04000000
#define SBPS_STRETCH    0x08000000  // takes a share of the width left over

// A pane's flags.
#define SBPF_UPDATE 0x0001  // its text changed and has not been sent to the control yet

// A message of the status control: the least height of its panes.
#ifndef SB_SETMINHEIGHT
#define SB_SETMINHEIGHT (WM_USER + 8)
#endif

// One pane: 6 pixels wider than its text (a 3-pixel gap and border on each side).
struct AFX_STATUSPANE {
    UINT nID;       // command id; 0: a text area reached only by index
    int cxText;     // width of the text area
    UINT nStyle;    // SBPS_*
    UINT nFlags;    // SBPF_*
    CString strText;
};

// The pane table of a status bar, kept in a control bar's element array (one AFX_STATUSPANE
// per element), and the rules that fill and lay out the status control's panes. The
// library's status bar and the toolkit's keep their panes through it.
class KvStatusPanes {
public:
    // Pane border width: the pane is this much wider than its text.
    static const int kPaneBorder = 6;

    explicit KvStatusPanes(CControlBar* pBar) : m_pBar(pBar) {}

    int GetCount() const { return m_pBar->m_nCount; }
    // Throws CInvalidArgException for an index outside the table.
    AFX_STATUSPANE* GetPane(int nIndex) const;
    // Makes the table nCount empty panes (destroying the texts of the old ones); FALSE when
    // out of memory (the table is then empty).
    BOOL Reallocate(int nCount);
    int CommandToIndex(UINT nID) const;
    // The panes of lpIDArray: each text (and width) from the string resource of its id; an id
    // of 0 gets a quarter of the screen's width, and as the first pane stretches without
    // borders. A null array makes empty panes. FALSE when a string could not be loaded; the
    // panes are laid out in any case (with rectInside, the bar's inside rectangle).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount, const CRect& rectInside);
    // Sends the text at once (bUpdate) or marks it for later; nothing when it did not
    // change. A disabled pane shows empty.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate);
    // TRUE when the change needs the panes laid out again (the stretch bit changed).
    BOOL SetPaneStyle(int nIndex, UINT nStyle);
    // Lays the panes out in rectInside (SB_SETPARTS) and/or sends the texts marked for later.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText, const CRect& rectInside);
    // WM_GETTEXT, WM_GETTEXTLENGTH and WM_SETTEXT on the pane of id 0.
    LRESULT GetText(WPARAM nMax, LPTSTR lpszText) const;
    LRESULT GetTextLength() const;
    LRESULT SetText(LPCTSTR lpszText);

private:
    CControlBar* m_pBar;
};

// The status bar over a control bar class TBar: the indicators and their panes, the size
// grip, one line of the control's font as its height, the panes filled through the command
// handlers at idle time, and the window text on the pane of id 0. The library's CStatusBar is
// it over CControlBar; a toolkit whose bars derive from a control bar of its own makes its
// status bar of it over that bar, so that the pane logic is written once and the toolkit
// overrides only where it differs (the overridables: Create, PreCreateWindow and the control
// bar's own). The bodies are in afx_statusbar_over.h, which the one source of each status
// bar class includes to instantiate it.
template <class TBar>
class KvStatusBarOver : public TBar {
public:
    KvStatusBarOver();
    // Destroys the pane texts before the bar goes.
    ~KvStatusBarOver() override;

    // A status bar along the bottom of pParentWnd; with a size grip when the parent can be
    // sized. The low word of dwStyle is the bar style (CBRS_*).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: the text (and width) of the string resource of its id; 0 gives a
    // quarter of the screen's width, and as the first pane stretches without borders. A null
    // array makes nIDCount empty panes. FALSE when a string could not be loaded.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const { return m_panes.CommandToIndex(nIDFind); }
    int GetPaneCount() const { return m_panes.GetCount(); }
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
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

    // The bar's inside rectangle, less the size grip when there is one.
    void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // ---- Overrides -------------------------------------------------------------------------------
    // At the bottom, the control's own edge is the bar's border: the bar draws none.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Docked at the top or bottom: the whole width and one line of the control's font.
    // At a side: nothing (the bar takes no room there).
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Each pane through the command handlers of its id (the bar's own first).
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

    // ---- Own overridable ---------------------------------------------------------------------------
    // An owner-drawn pane (SBPS_OWNERDRAW) is drawn here; nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    int m_nMinHeight = 0;  // SB_SETMINHEIGHT

    // The command user interface of one pane: Enable greys it (SBPS_DISABLED: the control
    // shows it empty), SetCheck pops it out (SBPS_POPOUT), SetText sets its text.
    class PaneCmdUI : public CCmdUI {
    public:
        void Enable(BOOL bOn) override;
        void SetCheck(int nCheck) override;
        void SetText(LPCTSTR lpszText) override;

    private:
        KvStatusBarOver* Bar() const { return static_cast<KvStatusBarOver*>(m_pOther); }
    };

protected:
    KvStatusPanes m_panes;

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

extern template class KvStatusBarOver<CControlBar>;

class CStatusBar : public KvStatusBarOver<CControlBar> {
    DECLARE_DYNAMIC(CStatusBar)
};

// The command user interface of one pane of a CStatusBar.
typedef CStatusBar::PaneCmdUI CStatusCmdUI;
