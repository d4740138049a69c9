// DTKWorkbook: the toolkit's MDI frame that, in workbook mode, shows a strip of sheet tabs
// below the MDI client, one tab per visible sheet (DTKWorksheet) in the order the sheets were
// made; clicking a tab activates its sheet. A title that does not fit its tab shows whole in
// a tool tip. Bars floated into the main window live in DTKControlBarWorksheet sheets.
#pragma once

#include <vector>

#include "dtk_mdi_frame_wnd.h"
#include "dtk_workbook_client.h"

class DTKWorksheet;

class DTKWorkbook : public DTKMDIFrameWnd {
    DECLARE_DYNCREATE(DTKWorkbook)
public:
    // Bars floated into the main window live in DTKControlBarWorksheet sheets.
    DTKWorkbook();
    ~DTKWorkbook() override;

    // Turns the tab strip on or off (the MDI client gives it room) and lays the frame out.
    void SetWorkbookMode(BOOL bOn);
    BOOL IsWorkbookMode() const { return m_bWorkbookMode; }
    void SetShowIcons(BOOL bShow);

    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    DTKWorksheet* GetSheet(int nIndex) const;
    int GetTabWidth() const { return m_nTabWidth; }
    // The tab width for a client this wide with this many sheets: (width + 5) / sheets, at
    // most the maximum tab width.
    int TabWidthFor(int nClientWidth, int nSheets) const;
    // Where a sheet's tab stands among the tabs: its place in the list less the hidden sheets
    // before it; -1 for a hidden sheet, which has no tab.
    int GetTabPosition(const DTKWorksheet* pSheet) const;
    // The MDI client's window rectangle in the frame's client coordinates.
    CRect GetClientAreaRect() const;

    // ---- Own overridables, in slot order ------------------------------------------------------
    virtual void AddSheet(DTKWorksheet* pSheet);
    virtual void RemoveSheet(DTKWorksheet* pSheet);
    // Whether the text fits the sheet's tab (beside the room for its icon).
    virtual BOOL TabTextFits(DTKWorksheet* pSheet, const CString& text);
    // The tab's outline: 7 points, the last the first again.
    virtual void GetTabPolygon(DTKWorksheet* pSheet, POINT* pPoints, int& nCount);
    // The active document's title when the sheet has one, else the sheet's window text.
    virtual CString GetSheetTitle(DTKWorksheet* pSheet);
    virtual void GetTabTextRect(const POINT* pPolygon, int nOffset, CRect& rect);
    virtual void DrawTabs(CDC* pDC);
    virtual void DrawTab(CDC* pDC, DTKWorksheet* pSheet);
    virtual void DrawTabStrip(CDC* pDC);
    virtual HICON GetSheetIcon(DTKWorksheet* pSheet);
    virtual void SetSheetIcon(DTKWorksheet* pSheet, HICON hIcon, BOOL bRedraw);

    // ---- Repainting ------------------------------------------------------------------------------
    // The band of a sheet's tab (bToRight: and every tab right of it).
    void InvalidateTab(DTKWorksheet* pSheet, BOOL bToRight = FALSE);
    void InvalidateTabStrip();
    // The sheet whose tab holds the point (frame client coordinates), or null.
    DTKWorksheet* SheetAtPoint(CPoint point);

    // ---- Overrides --------------------------------------------------------------------------------
    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    // Tab geometry.
    int m_nTabHeight = 23;
    int m_nSlant = 2;
    int m_nActiveExtraWidth = 4;
    int m_nActiveExtraHeight = 2;
    int m_nMaxTabWidth = 90;

protected:
    std::vector<DTKWorksheet*> m_sheets;
    BOOL m_bWorkbookMode = FALSE;
    BOOL m_bShowIcons = TRUE;
    CFont m_fontTab;
    CPen m_penWhite;
    CPen m_penBlack;
    CPen m_penShadow;
    CPen m_penFace;
    DTKWorkbookClient m_wndClient;
    int m_nTabWidth = 100;
    CRect m_rectLastLayout;
    BOOL m_bToolTips = FALSE;

    // Whether a sheet is active or pressed (drawn raised above the others).
    BOOL IsRaised(DTKWorksheet* pSheet) const;
    // The tab width from the sheets and the client; TRUE when it changed.
    BOOL RecomputeTabWidth();
    void ApplyClientMargins();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
