// CDockBar: the strip along one side of a frame (or the inside of a floating frame) in which
// control bars are docked, in rows. Its bar list (KvDockBarList) keeps the rows: bars, a null
// after each row, and the placeholders of bars that belong here while they are hidden or
// floating. Its layout places the rows one after another from the frame's edge.
#pragma once

#include "afx_bar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    // A floating dock bar lives in a floating frame (CMiniDockFrameWnd).
    explicit CDockBar(BOOL bFloating = FALSE);
    // Bars still listed forget this dock bar.
    ~CDockBar() override;

    // The window, with an empty rectangle: the frame's layout gives it its size. dwStyle holds
    // the window style and the bar style (CBRS_ALIGN_* for its side).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    BOOL m_bFloating;
    KvDockBarList m_arrBars;
    // While the frame only asks for sizes (a WM_SIZEPARENT query), nothing moves; m_rectLayout
    // is the room the frame offers (empty outside a layout).
    BOOL m_bLayoutQuery = FALSE;
    CRect m_rectLayout;

    // ---- Contents ---------------------------------------------------------------------------
    int GetDockedCount() const { return m_arrBars.GetDockedCount(); }
    virtual int GetDockedVisibleCount() const;
    // The bar at nPos; null for a row end or a placeholder.
    CControlBar* GetDockedControlBar(int nPos) const { return m_arrBars.GetBarAt(nPos); }
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const { return m_arrBars.FindBar(pBar, nPosExclude); }
    // Shows or hides every bar of the dock bar through the bars' frames.
    void ShowAll(BOOL bShow);

    // ---- Docking ----------------------------------------------------------------------------
    // Docks pBar here: at the row under the middle of lpRect (screen coordinates), or as a
    // new last row without it. The bar takes the dock bar's side and borders, becomes its
    // child and leaves its previous dock bar.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Docks pBar back where its placeholder stands (else as DockControlBar does).
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes pBar out (not at nPosExclude). nAddPlaceHolder 1 leaves its placeholder in its
    // place, 0 also removes any placeholder of it, -1 leaves other placeholders alone. Returns
    // TRUE when the dock bar was a floating one that held nothing more and its floating frame
    // was destroyed.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    // Puts pBar into the row under ptMid (client coordinates), after the bars that start
    // left of (above) rect, or into a new row; returns its position.
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);

    // ---- Saved layouts ----------------------------------------------------------------------
    // The control bar's record plus the dock bar's side, floating state (with the floating
    // frame's position) and its list as ids.
    void GetBarInfo(CControlBarInfo* pInfo);
    // Rebuilds the list from the record's ids with the frame's bars; bars the frame no longer
    // has are left out.
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // ---- Overrides ----------------------------------------------------------------------------
    // The rows' extent: the long side as CControlBar gives it, across the sum of the rows.
    // Outside a query the bars are moved to their places.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL IsDockBar() const override;

protected:
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

    // The dock bar's control id of a bar: the placeholder it leaves.
    static UINT BarID(const CControlBar* pBar);
    // The style a bar takes when it docks here.
    void TakeBarStyle(CControlBar* pBar);

    DECLARE_MESSAGE_MAP()
};
