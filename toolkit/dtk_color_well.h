// DTKColorWell: a grid of colour cells taken from a palette, in which the user picks a colour
// with the mouse or the keyboard, with an optional custom cell (the last colour chosen that
// is not in the grid) and an "Other..." button that opens the system's colour dialog.
#pragma once

#include <afxwin.h>

// Sent by a well to its owner when the user picks a colour (a click, Enter or Space; in a
// well that is no pop-up, an arrow key too): WPARAM the well's control id, LPARAM the colour.
// A colour button takes the same message as "take this colour" (dtk_well_button.h).
#define WM_DTK_WELLCOLOR 0x0465
// Posted by a pop-up well's other-colour button to the window that opened it: open the
// colour dialog.
#define WM_DTK_WELLOTHERCOLOR 0x0466

// The well's window style bit for a two-level sunken border.
#define DTK_CWS_SUNKEN 0x0001

class DTKColorWell : public CWnd {
    DECLARE_DYNAMIC(DTKColorWell)
public:
    // Why a cell was selected.
    enum SelectReason { kByKey = 0, kByHover = 1, kByPick = 2 };

    // The default grid: 5 rows of 8 colours, 16 x 16 cells, 6-pixel margins; the custom cell
    // sits in the last column below the grid, right of the other-colour button.
    DTKColorWell();
    ~DTKColorWell() override;

    // Makes the well as a child (or, in a pop-up, as given) with the size its grid needs at
    // point; bCustomCell enables the custom cell and the other-colour button.
    BOOL Create(DWORD dwStyle, CPoint point, CWnd* pParentWnd, UINT nID, BOOL bCustomCell = TRUE);
    // The window size the grid needs.
    CSize GetWellSize() const;

    // Selects the grid cell holding exactly this colour; a colour not in the grid goes into
    // the custom cell when it is enabled (the first one shows the cell and narrows the
    // other-colour button), else nothing changes.
    void SetColor(COLORREF colour);
    // The colour of a cell (the custom cell: its column and row) and of the selection.
    COLORREF GetColor(int nColumn, int nRow) const;
    COLORREF GetSelectedColor() const { return GetColor(m_nSelColumn, m_nSelRow); }
    int GetSelectedColumn() const { return m_nSelColumn; }
    int GetSelectedRow() const { return m_nSelRow; }
    BOOL IsCustomCellShown() const { return m_bCustomShown; }
    BOOL IsCustomCell(int nColumn, int nRow) const { return nColumn == m_nCustomColumn && nRow == m_nCustomRow; }

    // The cell under point (client coordinates), its rectangle grown by one pixel; the custom
    // cell only when enabled and shown. FALSE when there is none.
    BOOL HitTest(CPoint point, int& nColumn, int& nRow) const;
    // A cell's rectangle (the custom cell five pixels lower than its grid place).
    CRect GetCellRect(int nColumn, int nRow) const;
    // The other-colour button (a child window of the well), or null.
    CWnd* GetOtherButton() { return m_wndOther.m_hWnd ? &m_wndOther : nullptr; }

    // Opens the colour dialog at the selected colour; on OK the chosen colour is set
    // (SetColor) and reported as a pick.
    virtual void ChooseOtherColor();

    int m_nRows = 5;
    int m_nColumns = 8;
    int m_nCustomColumn = 7;
    int m_nCustomRow = 5;
    int m_nCellHeight = 16;
    int m_nCellWidth = 16;
    int m_nMarginX = 6;
    int m_nMarginY = 6;
    BOOL m_bHoverTracking = FALSE;

protected:
    // The selection step: selects the cell and redraws the old and the new one; a pick (and,
    // outside a pop-up, a key) reports the colour to the owner.
    virtual void OnSelectCell(int nColumn, int nRow, SelectReason reason);
    // Flags the colour dialog gets beyond its own.
    virtual DWORD GetColorDialogFlags() const { return 0; }
    // Where the pick goes: the owner (a pop-up's opener) or the parent.
    virtual CWnd* GetReportWindow();
    // Whether the well reports colours chosen by key (a pop-up reports picks only).
    virtual BOOL ReportsKeys() const { return TRUE; }
    // Tab and Shift+Tab out of the well (a pop-up keeps the focus inside).
    virtual void OnTabKey(BOOL bShift);
    // Moves the selection by an arrow key, wrapping and passing the custom cell.
    void MoveSelection(UINT nKey);
    void InvalidateCell(int nColumn, int nRow);
    void Report(COLORREF colour);
    void PaintWell(CDC* pDC);
    // The other-colour button's place: the bottom row, narrowed while the custom cell shows.
    CRect GetOtherButtonRect() const;

    CPalette m_palette;
    int m_nSelColumn = 0;
    int m_nSelRow = 0;
    int m_nCustomIndex = 40;
    BOOL m_bHasFocus = FALSE;
    BOOL m_bCustomEnabled = TRUE;
    BOOL m_bCustomShown = FALSE;
    BOOL m_bOwnsPalette = FALSE;
    CBrush m_brushFace;

    // The other-colour button: it hands Tab, Shift+Tab and (in a pop-up) the arrows back.
    class OtherButton : public CButton {
    public:
        DTKColorWell* m_pWell = nullptr;

    protected:
        afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
        afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
        afx_msg void OnKillFocus(CWnd* pNewWnd);
        DECLARE_MESSAGE_MAP()
    };
    friend class OtherButton;
    OtherButton m_wndOther;
    // The other-colour button's key, as the well handles it.
    virtual void OnOtherButtonKey(UINT nChar);
    // Focus left a child of the well for pNewWnd.
    virtual void OnChildLostFocus(CWnd* pNewWnd) { (void)pNewWnd; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysColorChange();
    afx_msg void OnOtherClicked();

    DECLARE_MESSAGE_MAP()
};

// The other-colour button's control id inside a well.
#define DTK_IDC_WELL_OTHER 0x7F10
