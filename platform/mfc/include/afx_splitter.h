// CSplitterWnd: a static splitter, a window whose client area is a fixed grid of panes
// (usually views) with splitter bars between them. The grid is set at creation (CreateStatic)
// and each pane made afterwards (CreateView), often from a view's run-time class. The user
// drags a bar with the mouse to move the split between the panes on its two sides (Esc puts it
// back while dragging); the program sets the sizes with SetRowInfo and SetColumnInfo and lays
// the panes out again with RecalcLayout.
//
// Sizes: each row and column has an ideal size (what it was given or dragged to) and a
// minimum. A layout gives each row (column) but the last its ideal size as far as the room
// allows and the last what is left; bars of the same width lie between them.
#pragma once

#include <vector>

#include "afx_frame.h"

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    // The largest grid of a static splitter.
    static constexpr int kMaxPanes = 16;

    CSplitterWnd() = default;
    ~CSplitterWnd() override = default;

    // ---- Creation -----------------------------------------------------------------------------
    // The splitter window with a grid of nRows x nCols panes (1 to 16 each) as child nID of
    // pParentWnd; FALSE for another grid or when the window cannot be made.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Makes the pane at row and col from a window class that can be created from its
    // run-time class (a view), with the creation context (which names the document) and the
    // size the pane should have; FALSE when the class cannot be created or its window fails.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    // ---- Grid and panes ------------------------------------------------------------------------
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    // The pane window at row and col (null when it has not been made).
    CWnd* GetPane(int row, int col) const;
    // The child id of the pane at row and col.
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * kMaxPanes + col; }
    // Whether pWnd is one of the panes, with its place.
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    // The pane of the frame's active view or, failing that, the pane with the focus.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;
    void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    // ---- Sizes ----------------------------------------------------------------------------------
    // The current size and the minimum of a row (column); an index outside the grid throws
    // CInvalidArgException.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // Width of a bar between two columns, and height of one between two rows.
    int GetSplitterBarWidth() const { return m_cxSplitter; }
    int GetSplitterBarHeight() const { return m_cySplitter; }
    // Lays the panes out in the client area.
    virtual void RecalcLayout();

    // Whether a bar is being dragged.
    BOOL IsTracking() const { return m_nTrack != kNoBar; }

protected:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    // Which bar lies under a point (client coordinates): kNoBar, a vertical bar (between
    // columns c and c+1: kVertBar + c) or a horizontal one (kHorzBar + r).
    static constexpr int kNoBar = -1;
    static constexpr int kVertBar = 0;
    static constexpr int kHorzBar = 100;
    virtual int HitTest(CPoint point) const;
    // Paints the bars (the panes paint themselves).
    virtual void OnDrawSplitter(CDC* pDC, const CRect& rect);
    // Starts dragging a bar, moves it, and ends with the new split kept (bAccept) or the old
    // one put back.
    virtual void StartTracking(int nBar, CPoint point);
    virtual void TrackTo(CPoint point);
    virtual void StopTracking(BOOL bAccept);

    // The client-area rectangle of bar nBar.
    CRect BarRect(int nBar) const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

protected:
    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_cols;
    int m_cxSplitter = 6;  // the bars' width and height
    int m_cySplitter = 6;

private:
    // Lays a row of sizes into nTotal pixels with bars of nBar between them.
    static void LayoutSizes(std::vector<CRowColInfo>& infos, int nTotal, int nBar);
    // The left (top) edge of column (row) n after a layout.
    int Edge(const std::vector<CRowColInfo>& infos, int n, int nBar) const;

    int m_nTrack = kNoBar;  // the bar being dragged
    int m_nTrackOffset = 0;  // from the bar's edge to where the mouse took it
    std::vector<CRowColInfo> m_savedRows, m_savedCols;  // put back by Esc
};
