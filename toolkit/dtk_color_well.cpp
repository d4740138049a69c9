// DTKColorWell: the grid, its drawing, the mouse and the keys.
#include "dtk_color_well.h"

#include <afx_resource_exception.h>
#include <afx_window_handles.h>

#include <algorithm>

#include "dtk_aux_data.h"
#include "dtk_choose_color.h"

// Shows a grid of colour cells painted from a palette, with an optional button that opens the
// colour dialog and one more cell for a colour the grid lacks. A press, a hover or an arrow key
// ends in OnSelectCell, which moves the selection and decides whether Report is called; a colour
// from the dialog goes through SetColor and then Report. Sizing, painting and hit testing all take
// their positions from GetCellRect and GetOtherButtonRect, which keeps them in step. The selection
// is held as a column and a row, and the palette gives its colour.
IMPLEMENT_DYNAMIC(DTKColorWell, CWnd)

BEGIN_MESSAGE_MAP(DTKColorWell, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOLORCHANGE()
    ON_BN_CLICKED(DTK_IDC_WELL_OTHER, OnOtherClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(DTKColorWell::OtherButton, CButton)
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// The grid's colours, row by row: dark shades, full colours, lighter ones, pale ones, with
// the greys from black to white down the last column.
const COLORREF kGridColours[40] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),
    RGB(0, 51, 102),    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),
    RGB(128, 0, 0),     RGB(255, 102, 0),   RGB(128, 128, 0),   RGB(0, 128, 0),
    RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153), RGB(128, 128, 128),
    RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153),
    RGB(255, 0, 255),   RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 204, 255),   RGB(153, 51, 102),  RGB(192, 192, 192),
    RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153), RGB(204, 255, 204),
    RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255),
};

const int kOtherButtonHeight = 22;

}  // namespace

DTKColorWell::DTKColorWell() {
    // The grid's colours and, last, the custom cell's (white until a colour is set).
    struct {
        LOGPALETTE head;
        // LOGPALETTE already holds one entry, so 40 more make the 41 announced below. They lie
        // directly behind it, which lets the loop index on from palPalEntry.
        PALETTEENTRY more[40];
    } palette = {};
    palette.head.palVersion = 0x300;
    palette.head.palNumEntries = 41;
    PALETTEENTRY* entries = palette.head.palPalEntry;
    for (int i = 0; i < 41; ++i) {
        const COLORREF colour = i < 40 ? kGridColours[i] : RGB(255, 255, 255);
        entries[i].peRed = GetRValue(colour);
        entries[i].peGreen = GetGValue(colour);
        entries[i].peBlue = GetBValue(colour);
        entries[i].peFlags = 0;
    }
    if (!m_palette.CreatePalette(&palette.head)) AfxThrowResourceException();
    m_brushFace.CreateSolidBrush(DTKGetAuxData().clrBtnFace);
    // The button's handlers use this pointer without a check, so it is set before any window
    // exists.
    m_wndOther.m_pWell = this;
}

DTKColorWell::~DTKColorWell() = default;

BOOL DTKColorWell::Create(DWORD dwStyle, CPoint point, CWnd* pParentWnd, UINT nID, BOOL bCustomCell) {
    // CreateEx sends WM_CREATE before it returns, and both GetWellSize and OnCreate read this
    // flag, so it has to be set first.
    m_bCustomEnabled = bCustomCell;
    const CSize size = GetWellSize();
    const CString strClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, strClass, nullptr, dwStyle, CRect(point, size), pParentWnd, nID);
}

CSize DTKColorWell::GetWellSize() const {
    // Cells stand 2 pixels apart and the last has no gap after it, hence the - 2. For example,
    // margins of 5 and 8 columns of 16 give 10 + 18 * 8 - 2 = 152.
    const int cx = 2 * m_nMarginX + (m_nCellWidth + 2) * m_nColumns - 2;
    int cy = 2 * m_nMarginY + (m_nCellHeight + 2) * m_nRows - 2;
    if (m_bCustomEnabled) {
        const CRect rectButton = GetOtherButtonRect();
        // The custom cell counts even while it is hidden, so the well need not grow when the first
        // custom colour appears.
        const CRect rectCustom = GetCellRect(m_nCustomColumn, m_nCustomRow);
        cy = std::max(rectButton.bottom, rectCustom.bottom) + m_nMarginY;
    }
    return CSize(cx, cy);
}

CRect DTKColorWell::GetCellRect(int nColumn, int nRow) const {
    const int left = m_nMarginX + (m_nCellWidth + 2) * nColumn;
    int top = m_nMarginY + (m_nCellHeight + 2) * nRow;
    // The custom cell sits 5 pixels lower than its row number alone would put it, which leaves
    // room for the etched line under the grid.
    if (IsCustomCell(nColumn, nRow)) top += 5;
    return CRect(left, top, left + m_nCellWidth, top + m_nCellHeight);
}

CRect DTKColorWell::GetOtherButtonRect() const {
    // The etched line takes the pixel rows at + 0 and + 1 from here, so + 3 leaves one free row
    // between it and the button.
    const int top = m_nMarginY + (m_nCellHeight + 2) * m_nRows + 3;
    int right = m_nMarginX + (m_nCellWidth + 2) * m_nColumns - 2;
    if (m_bCustomShown) right -= m_nCellWidth + 2;
    return CRect(m_nMarginX, top, right, top + kOtherButtonHeight);
}

// ---- Colours -----------------------------------------------------------------------------------------

COLORREF DTKColorWell::GetColor(int nColumn, int nRow) const {
    // The palette follows the grid in reading order: with 8 columns, column 2 of row 1 is entry 8
    // * 1 + 2 = 10.
    const int nIndex = IsCustomCell(nColumn, nRow) ? m_nCustomIndex : m_nColumns * nRow + nColumn;
    PALETTEENTRY entry = {};
    // The custom entry's own index is valid, so the test is > and not >=. A cell with no palette
    // entry reads as black.
    if (nIndex < 0 || nIndex > m_nCustomIndex || !m_palette.GetPaletteEntries(static_cast<UINT>(nIndex), 1, &entry))
        return RGB(0, 0, 0);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

void DTKColorWell::SetColor(COLORREF colour) {
    // The top byte of a COLORREF can carry palette flags. GetColor returns none, so without the
    // mask such a value would match no cell.
    colour &= 0x00FFFFFF;
    for (int nRow = 0; nRow < m_nRows; ++nRow) {
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn) {
            // The first match in reading order wins. Nothing is reported from here; a caller that
            // wants a report sends it itself, as ChooseOtherColor does.
            if (GetColor(nColumn, nRow) != colour) continue;
            InvalidateCell(m_nSelColumn, m_nSelRow);
            m_nSelColumn = nColumn;
            m_nSelRow = nRow;
            InvalidateCell(nColumn, nRow);
            return;
        }
    }
    // Without a custom cell, a colour the grid lacks leaves the selection as it was.
    if (!m_bCustomEnabled) return;
    PALETTEENTRY entry = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    m_palette.SetPaletteEntries(static_cast<UINT>(m_nCustomIndex), 1, &entry);
    if (!m_bCustomShown) {
        // The first custom colour: the cell appears, the button gives way to it.
        m_bCustomShown = TRUE;
        // GetOtherButtonRect reads m_bCustomShown, so the flag must be set before this move or the
        // button would keep its full width.
        if (m_wndOther.m_hWnd) m_wndOther.MoveWindow(GetOtherButtonRect());
    }
    // The old cell is invalidated before the selection is overwritten; afterwards its place is
    // lost and its frame would stay on the screen.
    InvalidateCell(m_nSelColumn, m_nSelRow);
    m_nSelColumn = m_nCustomColumn;
    m_nSelRow = m_nCustomRow;
    InvalidateCell(m_nSelColumn, m_nSelRow);
}

BOOL DTKColorWell::HitTest(CPoint point, int& nColumn, int& nRow) const {
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            CRect rect = GetCellRect(c, r);
            // One pixel on each side shares out the gap of 2, so no point between neighbours is
            // missed: a cell with left 5 and right 21 answers for x from 4 to 21, and the next,
            // with left 23, from 22.
            rect.InflateRect(1, 1);
            // Edges included.
            if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) {
                nColumn = c;
                nRow = r;
                return TRUE;
            }
        }
    }
    if (m_bCustomEnabled && m_bCustomShown) {
        CRect rect = GetCellRect(m_nCustomColumn, m_nCustomRow);
        rect.InflateRect(1, 1);
        if (rect.PtInRect(point)) {
            nColumn = m_nCustomColumn;
            nRow = m_nCustomRow;
            return TRUE;
        }
    }
    return FALSE;
}

void DTKColorWell::InvalidateCell(int nColumn, int nRow) {
    // SetColor may run before the well has a window; there is nothing to repaint then.
    if (!m_hWnd) return;
    CRect rect = GetCellRect(nColumn, nRow);
    // The frame of a selected cell lies 1 pixel outside it, so the cell's own rectangle would not
    // be enough to wipe it.
    rect.InflateRect(2, 2);
    InvalidateRect(&rect, FALSE);
}

// ---- Selection and picks ---------------------------------------------------------------------------

void DTKColorWell::OnSelectCell(int nColumn, int nRow, SelectReason reason) {
    if (nColumn != m_nSelColumn || nRow != m_nSelRow) {
        InvalidateCell(m_nSelColumn, m_nSelRow);
        m_nSelColumn = nColumn;
        m_nSelRow = nRow;
        InvalidateCell(nColumn, nRow);
    }
    // A pick is reported even when it lands on the cell already selected, a key only if
    // ReportsKeys allows it, and a hover moves the selection silently.
    if (reason == kByPick || (reason == kByKey && ReportsKeys())) Report(GetSelectedColor());
}

// FromHandle may return a temporary object, so the result is for use at once and not for keeping.
CWnd* DTKColorWell::GetReportWindow() { return CWnd::FromHandle(KvGetParent(m_hWnd)); }

void DTKColorWell::Report(COLORREF colour) {
    CWnd* pTarget = GetReportWindow();
    if (pTarget && pTarget->m_hWnd)
        pTarget->SendMessage(WM_DTK_WELLCOLOR, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(colour));
}

void DTKColorWell::ChooseOtherColor() {
    COLORREF colour = GetSelectedColor();
    if (!DTKChooseColor(::GetAncestor(m_hWnd, GA_ROOT), GetColorDialogFlags(), colour)) return;
    SetColor(colour);
    // Reports what is selected now and not the dialog's value: without a custom cell, SetColor may
    // have kept the old selection.
    Report(GetSelectedColor());
}

void DTKColorWell::MoveSelection(UINT nKey) {
    // The cells in reading order, the custom cell last while it shows.
    const int nGrid = m_nRows * m_nColumns;
    const BOOL bCustom = m_bCustomEnabled && m_bCustomShown;
    const int nCount = nGrid + (bCustom ? 1 : 0);
    const BOOL bOnCustom = IsCustomCell(m_nSelColumn, m_nSelRow);
    int nColumn = m_nSelColumn, nRow = m_nSelRow;
    switch (nKey) {
    case VK_RIGHT:
    case VK_LEFT: {
        int nIndex = bOnCustom ? nGrid : m_nSelRow * m_nColumns + m_nSelColumn;
        // Adding nCount - 1 steps back without going below zero. With 40 grid cells and the custom
        // cell, nCount is 41: Left from cell 0 gives 40, the custom cell, and Right from there
        // gives 41 % 41 = 0. Without the custom cell the index never reaches nGrid.
        nIndex = (nIndex + (nKey == VK_RIGHT ? 1 : nCount - 1)) % nCount;
        if (nIndex == nGrid) {
            nColumn = m_nCustomColumn;
            nRow = m_nCustomRow;
        } else {
            nColumn = nIndex % m_nColumns;
            nRow = nIndex / m_nColumns;
        }
        break;
    }
    // Down and Up stay in their column and wrap round. The custom cell is one more stop in its own
    // column only, between the last row and the first; other columns skip it.
    case VK_DOWN:
        if (bOnCustom) {
            nRow = 0;
        } else if (m_nSelRow + 1 < m_nRows) {
            ++nRow;
        } else if (bCustom && m_nSelColumn == m_nCustomColumn) {
            nRow = m_nCustomRow;
        } else {
            nRow = 0;
        }
        break;
    case VK_UP:
        if (bOnCustom) {
            nRow = m_nRows - 1;
        } else if (m_nSelRow > 0) {
            --nRow;
        } else if (bCustom && m_nSelColumn == m_nCustomColumn) {
            nRow = m_nCustomRow;
        } else {
            nRow = m_nRows - 1;
        }
        break;
    default:
        return;
    }
    OnSelectCell(nColumn, nRow, kByKey);
}

// ---- Drawing ----------------------------------------------------------------------------------------

void DTKColorWell::PaintWell(CDC* pDC) {
    const DTKAuxData aux = DTKGetAuxData();
    CRect rectClient;
    GetClientRect(&rectClient);
    pDC->FillSolidRect(&rectClient, aux.clrBtnFace);
    // The focus frame.
    CBrush brushFrame(m_bHasFocus ? aux.clrWindowFrame : aux.clrBtnFace);
    pDC->FrameRect(&rectClient, &brushFrame);
    if (GetStyle() & DTK_CWS_SUNKEN) {
        CRect rectEdge = rectClient;
        rectEdge.DeflateRect(1, 1);
        ::DrawEdge(pDC->m_hDC, &rectEdge, EDGE_SUNKEN, BF_RECT);
    }
    auto drawCell = [&](int nColumn, int nRow) {
        const CRect rect = GetCellRect(nColumn, nRow);
        const BOOL bSelected = nColumn == m_nSelColumn && nRow == m_nSelRow;
        if (bSelected) {
            // Selected: a dark frame round it and a light one inside.
            CRect rectOuter = rect;
            // Each fill covers the middle of the one before, so they go from the outside in: a
            // dark ring 1 pixel beyond the cell, a light ring 2 pixels wide, then the colour.
            rectOuter.InflateRect(1, 1);
            pDC->FillSolidRect(&rectOuter, aux.clrWindowText);
            CRect rectInner = rect;
            pDC->FillSolidRect(&rectInner, aux.clrBtnHilite);
            rectInner.DeflateRect(2, 2);
            pDC->FillSolidRect(&rectInner, GetColor(nColumn, nRow));
        } else {
            pDC->Draw3dRect(&rect, aux.clrBtnShadow, aux.clrBtnHilite);
            CRect rectInner = rect;
            rectInner.DeflateRect(1, 1);
            pDC->FillSolidRect(&rectInner, GetColor(nColumn, nRow));
        }
    };
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c) drawCell(c, r);
    if (m_bCustomEnabled) {
        // An etched line under the grid.
        const int y = m_nMarginY + (m_nCellHeight + 2) * m_nRows;
        const int right = m_nMarginX + (m_nCellWidth + 2) * m_nColumns - 2;
        pDC->FillSolidRect(m_nMarginX, y, right - m_nMarginX, 1, aux.clrBtnShadow);
        pDC->FillSolidRect(m_nMarginX, y + 1, right - m_nMarginX, 1, aux.clrBtnHilite);
        if (m_bCustomShown) drawCell(m_nCustomColumn, m_nCustomRow);
    }
}

void DTKColorWell::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    // Drawn off the screen first, then copied.
    CDC dcMem;
    CBitmap bitmap;
    // The bitmap is made to match the window's context, since a new memory context would give a
    // monochrome one. If either object cannot be made, the well is painted straight to the window.
    if (!dcMem.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rectClient.Width(), rectClient.Height())) {
        PaintWell(&dc);
        return;
    }
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    CPalette* pOldPalette = nullptr;
    if (m_bOwnsPalette) {
        pOldPalette = dc.SelectPalette(&m_palette, FALSE);
        dc.RealizePalette();
    }
    PaintWell(&dcMem);
    dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &dcMem, 0, 0, SRCCOPY);
    if (pOldPalette) dc.SelectPalette(pOldPalette, FALSE);
    // The bitmap is destroyed before dcMem, and GDI does not delete a bitmap that is still
    // selected, so the old one goes back first.
    dcMem.SelectObject(pOld);
}

// PaintWell fills the whole client area, so erasing it beforehand would only make it flicker.
BOOL DTKColorWell::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- Messages -----------------------------------------------------------------------------------------

int DTKColorWell::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_bCustomEnabled) return 0;
    if (!m_wndOther.Create("Other...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, GetOtherButtonRect(), this,
                           DTK_IDC_WELL_OTHER))
        return -1;
    m_wndOther.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return 0;
}

void DTKColorWell::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    int nColumn = 0, nRow = 0;
    if (HitTest(point, nColumn, nRow)) OnSelectCell(nColumn, nRow, kByPick);
}

void DTKColorWell::OnMouseMove(UINT, CPoint point) {
    if (!m_bHoverTracking) return;
    int nColumn = 0, nRow = 0;
    // Moves within the selected cell are dropped here, so OnSelectCell runs once for each cell the
    // mouse enters.
    if (HitTest(point, nColumn, nRow) && (nColumn != m_nSelColumn || nRow != m_nSelRow))
        OnSelectCell(nColumn, nRow, kByHover);
}

void DTKColorWell::OnTabKey(BOOL bShift) {
    // Tab visits the well's button before it leaves the well; Shift+Tab, or a well without the
    // button, goes straight to the dialog's neighbouring control.
    if (!bShift && m_wndOther.m_hWnd) {
        m_wndOther.SetFocus();
        return;
    }
    HWND hDialog = KvGetParent(m_hWnd);
    if (HWND hNext = KvGetNextDlgTabItem(hDialog, m_hWnd, bShift)) ::SetFocus(hNext);
}

void DTKColorWell::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
    case VK_TAB:
        OnTabKey(::GetKeyState(VK_SHIFT) < 0);
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        MoveSelection(nChar);
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

LRESULT DTKColorWell::OnGetDlgCode(WPARAM, LPARAM) {
    // A dialog keeps the arrows and Tab for itself unless the control asks for them. Tab is wanted
    // only when there is a button to visit; otherwise the dialog moves the focus on by itself.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_bCustomEnabled ? DLGC_WANTTAB : 0);
}

void DTKColorWell::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    // Shift+Tab from the control after the well lands on the well's button, which comes last.
    const HWND hOld = pOldWnd ? pOldWnd->m_hWnd : nullptr;
    // The test of hOld lets the grid be reached at all: a first Shift+Tab from outside is passed
    // on to the button, and a second one comes from the button itself, so the grid keeps the
    // focus.
    if (m_bCustomEnabled && m_wndOther.m_hWnd && ::GetKeyState(VK_SHIFT) < 0 && hOld != m_wndOther.m_hWnd &&
        hOld != m_hWnd) {
        m_wndOther.SetFocus();
        return;
    }
    m_bHasFocus = TRUE;
    Invalidate(FALSE);
}

void DTKColorWell::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    m_bHasFocus = FALSE;
    Invalidate(FALSE);
}

HBRUSH DTKColorWell::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_BTN && pWnd && pWnd->m_hWnd == m_wndOther.m_hWnd) {
        pDC->SetBkColor(DTKGetAuxData().clrBtnFace);
        // The brush stays the well's own. The system paints with it after this returns, so it is a
        // member and not a local object.
        return static_cast<HBRUSH>(m_brushFace.GetSafeHandle());
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

void DTKColorWell::OnSysColorChange() {
    CWnd::OnSysColorChange();
    // The data is read again before the brush is made from it, or the brush would get the old face
    // colour. The old brush must be deleted first, because a CBrush takes a new handle only when
    // it holds none.
    DTKRefreshAuxData();
    m_brushFace.DeleteObject();
    m_brushFace.CreateSolidBrush(DTKGetAuxData().clrBtnFace);
    Invalidate();
}

void DTKColorWell::OnOtherClicked() { ChooseOtherColor(); }

// ---- The other-colour button -------------------------------------------------------------------------

void DTKColorWell::OnOtherButtonKey(UINT nChar) {
    // Arrow keys arrive here too and are ignored, so OtherButton::OnKeyDown goes on to hand them
    // to CButton.
    if (nChar != VK_TAB) return;
    if (::GetKeyState(VK_SHIFT) < 0) {
        SetFocus();
        return;
    }
    // Tab: the dialog's next control after the well.
    HWND hDialog = KvGetParent(m_hWnd);
    // The search starts from the well because the button is the well's child, not the dialog's.
    if (HWND hNext = KvGetNextDlgTabItem(hDialog, m_hWnd, FALSE)) ::SetFocus(hNext);
}

void DTKColorWell::OtherButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_TAB || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN) {
        const HWND hFocus = m_hWnd;
        m_pWell->OnOtherButtonKey(nChar);
        // If the focus has moved, the key has done its work and the button must not act on it as
        // well.
        if (::GetFocus() != hFocus) return;
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT DTKColorWell::OtherButton::OnGetDlgCode(WPARAM, LPARAM) {
    // Default keeps the codes the button gives by itself, which a dialog uses to tell push buttons
    // apart; the two added ones bring Tab and the arrows to OnKeyDown.
    return Default() | DLGC_WANTTAB | DLGC_WANTARROWS;
}

void DTKColorWell::OtherButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    // The well's own OnKillFocus does not run when the focus leaves from the button, so the button
    // passes the news on, with the window that gains the focus.
    m_pWell->OnChildLostFocus(pNewWnd);
}
