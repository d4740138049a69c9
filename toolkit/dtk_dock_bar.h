// DTKDockBar: the toolkit's dock bar. On top of the framework's rows (bars, a null after each
// row, placeholders of hidden or floating bars) every bar of a row has a proportional share
// of the row's length; draggable splitters lie between the bars of a row and between rows,
// etched client edges frame the rows, a bar can be expanded to take its whole row or the row
// contracted to equal shares, and only the bars whose place changed are repainted.
#pragma once

#include <afxext.h>

#include <memory>
#include <vector>

class DTKControlBar;

class DTKDockBar : public CDockBar {
    DECLARE_DYNAMIC(DTKDockBar)
public:
    // A splitter is this thick; a client edge this.
    static constexpr int kSplitterSize = 6;
    static constexpr int kClientEdgeSize = 2;
    // The least length a bar keeps while a splitter between bars is dragged, and the room
    // each bar keeps on either side of such a splitter.
    static constexpr int kLeastBarLength = 18;
    static constexpr int kSplitterRoomPerBar = 24;
    // ResizeBarInRow modes.
    enum { kExpand = 1, kContract = 2 };

    // A draggable line between two rows (kind 0) or two bars of a row (kind 1).
    class Splitter : public CObject {
    public:
        virtual void Draw(CDC* pDC);
        int m_nOrientation = 0;  // 0: lies horizontally, 1: lies vertically
        int m_nKind = 0;         // 0: between rows, 1: between bars
        CRect m_rect;
        int m_nRowPos = 0;       // position in the bar list (the bar before it, or the row's start)
        BOOL m_bInUse = FALSE;
        int m_nMin = 0;          // tracking limits, along the direction it moves
        int m_nMax = 0;
        CRect m_rectDrag;        // the drag outline last drawn
        CSize m_sizeDrag;
        BOOL m_bErase = FALSE;
        BOOL m_bFinal = FALSE;
    };

    // An etched line along a row's edge facing the frame.
    class ClientEdge : public CObject {
    public:
        virtual void Draw(CDC* pDC);
        int m_nOrientation = 0;
        CRect m_rect;
        BOOL m_bInUse = FALSE;
    };

    DTKDockBar(BOOL bFloating = FALSE, BOOL bMDIChild = FALSE);
    ~DTKDockBar() override;

    // ---- State ------------------------------------------------------------------------------------
    std::vector<CControlBar*> m_arrChangedBars;            // repainted after the next layout
    std::vector<std::unique_ptr<ClientEdge>> m_arrClientEdges;
    std::vector<std::unique_ptr<Splitter>> m_arrSplitters;
    BOOL m_bMDIChild;                                      // floats as an MDI child of the main window
    CControlBar* m_pLastDockedBar = nullptr;               // the fixed bar of the next row normalisation
    BOOL m_bRedrawPending = FALSE;
    BOOL m_bLayoutChanged = FALSE;
    float m_fMinShare = 0.08f;                             // 18 / the dock bar's length, at most 1

    // ---- Overrides --------------------------------------------------------------------------------
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;

    // ---- Own overridables, in slot order ------------------------------------------------------
    virtual BOOL IsBarExpanded(CControlBar* pBar);
    virtual BOOL IsOnlyBarInRow(CControlBar* pBar);
    virtual void DockControlBarAt(CControlBar* pBar, int nColumn, int nRow);
    virtual void GetRowBars(std::vector<CControlBar*>& rowBars, CControlBar* pBar);
    virtual void ResizeBarInRow(CControlBar* pBar, int nMode);
    virtual void OnBarDocked(CControlBar* pBar);
    virtual void FlushRedraw();
    virtual Splitter* AddSplitter(int nKind, int nOrientation, int left, int top, int right, int bottom, int nRowPos);
    virtual void SetSplitterLimits(Splitter* pSplitter);
    virtual ClientEdge* AddClientEdge(int nOrientation, int left, int top, int right, int bottom);
    virtual void OnRowChanging(CControlBar* pBar);
    virtual void NormalizeRowShares(int nRowStart, CControlBar* pFixedBar, int* pnOrdinary, int* pnOneDirection);
    virtual int InsertAtRowColumn(CControlBar* pBar, int nColumn, int nRow);
    // The outline of where a dragged bar would land (screen coordinates); the last three
    // arguments are kept by the drag context between calls.
    virtual CRect CalcDropRect(CControlBar* pBar, const CRect& rectDrag, CPoint ptPointer, int& nLastRowStart,
                               CRect& rectLast, CPoint& ptLast);
    virtual void ApplySplitterMove(Splitter* pSplitter, int nDelta);

    // ---- Docking (not virtual: the frames and the drag context call these) --------------------
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes the bar out (its place kept by a placeholder); TRUE when that destroyed the
    // floating frame.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1);
    // Shows or hides every bar through its dock site.
    void ShowAll(BOOL bShow);
    int InsertAtPoint(CControlBar* pBar, const CRect& rect, CPoint ptMid);
    // Where InsertAtPoint would put a bar at ptMid, without changing anything.
    int QueryInsertPosition(CPoint ptMid);

    // ---- Changed bars ---------------------------------------------------------------------------
    void AddChangedBar(CControlBar* pBar);
    void MarkChangedAt(int nPos);
    // The bars whose place moves when a row is inserted or removed at nPos.
    void MarkFarSide(int nPos);

    // The dock bar's length along its rows (its client width for a top or bottom one).
    int GetLength() const;
    BOOL IsHorzDockBar() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    // The bar's width share (1 for a bar that is not a toolkit bar).
    static float GetShare(CControlBar* pBar);
    static void SetShare(CControlBar* pBar, float fShare);
    static BOOL IsOneDirection(CControlBar* pBar);

protected:
    // The layout in progress: collected moves, and where rows of moved bars begin.
    AFX_SIZEPARENTPARAMS* m_pLayout = nullptr;
    int m_nFirstMovedRow = -1;

    // The style a bar takes when it docks here.
    void TakeStyle(CControlBar* pBar);
    // Re-parenting and leaving the previous dock bar (skipping nNewPos when that is this one);
    // TRUE when the removal destroyed a floating frame.
    BOOL AdoptBar(CControlBar* pBar, int nNewPos);
    // Removes a bar from whatever dock bar it is in (the toolkit's removal or the framework's).
    static BOOL RemoveFromDockBar(CDockBar* pDockBar, CControlBar* pBar, int nPosExclude);
    void DelayLayoutOfFrame();
    // Moves a bar to rect (client coordinates) inside the layout.
    void PlaceBar(CControlBar* pBar, const CRect& rect);
    // Lays one row out from nRowStart at across offset nAcross; returns the offset after it
    // and sets nRowEnd.
    int LayoutRow(int nRowStart, int& nRowEnd, int nAcross, int nLength, bool bFirstRow);
    // The splitter under a point (client coordinates), or null.
    Splitter* SplitterAt(CPoint point) const;
    // Follows the mouse while a splitter is dragged; the splitter's displacement (0 when
    // cancelled).
    int TrackSplitter(Splitter* pSplitter, CPoint point);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

// Whether a bar is (or sits in) a toolkit dock bar floating as an MDI child.
BOOL DTKIsBarInMDIChild(CControlBar* pBar);
