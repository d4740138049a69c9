// DTKWorkbook: the sheet list, the tab strip's geometry, drawing and clicks, the tool tips.
#include "dtk_workbook.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <afx_document.h>
#include <afx_view.h>

#include "dtk_aux_data.h"
#include "dtk_worksheet.h"

// Keeps a list of sheets and draws a tab below the MDI client for each visible one. AddSheet and
// RemoveSheet maintain the list and the common tab width; hidden sheets stay in the list but take
// no place in the strip. GetTabPolygon is the shared source of geometry: drawing, hit testing, the
// text fit and the tool tip's rectangle all start from it. The client's bottom margin makes the
// room, RecalcLayout refits the width when that area changes, and painting goes in two steps, the
// strip while erasing and the tabs in OnPaint.
IMPLEMENT_DYNCREATE(DTKWorkbook, DTKMDIFrameWnd)

BEGIN_MESSAGE_MAP(DTKWorkbook, DTKMDIFrameWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Callers of GetTabPolygon pass arrays of this size, so an override must not write more points.
const int kTabPoints = 7;
// Room left of a tab's title for its icon.
const int kIconRoom = 16;

}  // namespace

DTKWorkbook::DTKWorkbook() { m_pBarChildClass = RUNTIME_CLASS(DTKControlBarWorksheet); }
DTKWorkbook::~DTKWorkbook() = default;

// ---- Sheets ------------------------------------------------------------------------------------------

DTKWorksheet* DTKWorkbook::GetSheet(int nIndex) const {
    return nIndex >= 0 && nIndex < GetSheetCount() ? m_sheets[static_cast<size_t>(nIndex)] : nullptr;
}

// With the default maximum of 90, a client 800 wide gives 805 / 5 = 161, cut to 90, for five
// sheets and 805 / 10 = 80 for ten. No sheets leaves the current width and avoids a division by
// zero.
int DTKWorkbook::TabWidthFor(int nClientWidth, int nSheets) const {
    if (nSheets <= 0) return m_nTabWidth;
    return std::min((nClientWidth + 5) / nSheets, m_nMaxTabWidth);
}

CRect DTKWorkbook::GetClientAreaRect() const {
    CRect rect;
    if (!m_hWndMDIClient) return rect;
    ::GetWindowRect(m_hWndMDIClient, &rect);
    ScreenToClient(&rect);
    return rect;
}

// TRUE means that the tabs no longer stand where they were drawn, so the caller must repaint the
// whole strip and not one band.
BOOL DTKWorkbook::RecomputeTabWidth() {
    if (m_sheets.empty()) return FALSE;
    const int nWidth = TabWidthFor(GetClientAreaRect().Width(), GetSheetCount());
    if (nWidth == m_nTabWidth) return FALSE;
    m_nTabWidth = nWidth;
    return TRUE;
}

// With sheets A, B (hidden) and C, C has index 2 less one hidden, so position 1. This differs from
// m_nTabPosition, which is the plain list index. A sheet that is not in the list also gives -1.
int DTKWorkbook::GetTabPosition(const DTKWorksheet* pSheet) const {
    int nHidden = 0;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const BOOL bVisible = (m_sheets[i]->GetStyle() & WS_VISIBLE) != 0;
        if (m_sheets[i] == pSheet) return bVisible ? static_cast<int>(i) - nHidden : -1;
        if (!bVisible) ++nHidden;
    }
    return -1;
}

void DTKWorkbook::AddSheet(DTKWorksheet* pSheet) {
    m_sheets.push_back(pSheet);
    pSheet->m_nTabPosition = GetSheetCount() - 1;
    const BOOL bChanged = RecomputeTabWidth();
    if (m_bWorkbookMode) {
        if (bChanged || m_sheets.size() == 1)
            InvalidateTabStrip();
        else
            InvalidateTab(pSheet);
    }
    // The flag outlives the sheets, so tool tips are not enabled again when the list empties and
    // refills.
    if (m_sheets.size() == 1 && !m_bToolTips) m_bToolTips = EnableToolTips(TRUE);
}

// The band is invalidated before the erase because InvalidateTab finds the place by walking the
// list. A sheet that is not listed is ignored.
void DTKWorkbook::RemoveSheet(DTKWorksheet* pSheet) {
    auto it = std::find(m_sheets.begin(), m_sheets.end(), pSheet);
    if (it == m_sheets.end()) return;
    // Its band and every tab right of it are drawn again.
    if (m_bWorkbookMode) InvalidateTab(pSheet, TRUE);
    it = m_sheets.erase(it);
    // The iterator now stands on the sheet after the removed one; each from there on moves down
    // one index.
    for (; it != m_sheets.end(); ++it) --(*it)->m_nTabPosition;
    pSheet->m_nTabPosition = -1;
    if (RecomputeTabWidth() && m_bWorkbookMode) InvalidateTabStrip();
}

CString DTKWorkbook::GetSheetTitle(DTKWorksheet* pSheet) {
    if (CView* pView = DYNAMIC_DOWNCAST(CView, pSheet->GetActiveView()))
        if (CDocument* pDocument = pView->GetDocument()) return pDocument->GetTitle();
    CString title;
    pSheet->GetWindowText(title);
    return title;
}

HICON DTKWorkbook::GetSheetIcon(DTKWorksheet* pSheet) { return m_bShowIcons ? pSheet->m_hIcon : nullptr; }

// The sheet just keeps the handle; nothing here destroys it or the one it replaces.
void DTKWorkbook::SetSheetIcon(DTKWorksheet* pSheet, HICON hIcon, BOOL bRedraw) {
    pSheet->m_hIcon = hIcon;
    if (bRedraw) InvalidateTab(pSheet);
}

void DTKWorkbook::SetShowIcons(BOOL bShow) {
    m_bShowIcons = bShow;
    InvalidateTabStrip();
}

// ---- Geometry ---------------------------------------------------------------------------------------

BOOL DTKWorkbook::IsRaised(DTKWorksheet* pSheet) const {
    return pSheet->m_bTabPressed || static_cast<CMDIChildWnd*>(pSheet) == MDIGetActive();
}

// With a client at left 0 and bottom 400, width 90 and the default extras, position 1 spans x 90
// to 180 and y 404 to 427. Raised, it starts at 90 - 2 = 88, ends at 88 + 90 + 4 = 182 and reaches
// down to 429.
void DTKWorkbook::GetTabPolygon(DTKWorksheet* pSheet, POINT* pPoints, int& nCount) {
    const CRect rectClient = GetClientAreaRect();
    const int W = m_nTabWidth, H = m_nTabHeight, S = m_nSlant, D = m_nActiveExtraWidth, E = m_nActiveExtraHeight;
    const int a = IsRaised(pSheet) ? 1 : 0;
    // A hidden sheet has position -1; it gets the first place's outline instead of one left of the
    // client.
    const int nPosition = std::max(GetTabPosition(pSheet), 0);
    const int X = rectClient.left + nPosition * W - (D / 2) * a;
    const int Y = rectClient.bottom + 4;
    const POINT points[kTabPoints] = {
        {X, Y},
        {X, Y + H - S},
        {X + S, Y + H + E * a},
        {X + W + D * a - S, Y + H + E * a},
        {X + W + D * a, Y + H - S},
        {X + W + D * a, Y},
        {X, Y},
    };
    std::copy(points, points + kTabPoints, pPoints);
    nCount = kTabPoints;
}

// Takes the left from the bottom-left corner after the slant, the right from the side and the
// bottom from the lower edge. A flat tab at 0, 90 wide, has text from 5 to 88, or from 21 with the
// icon's 16 pixels.
void DTKWorkbook::GetTabTextRect(const POINT* pPolygon, int nOffset, CRect& rect) {
    rect.SetRect(pPolygon[2].x + nOffset + 3, pPolygon[0].y, pPolygon[4].x - 2, pPolygon[3].y);
}

BOOL DTKWorkbook::TabTextFits(DTKWorksheet* pSheet, const CString& text) {
    POINT points[kTabPoints];
    int nCount = 0;
    GetTabPolygon(pSheet, points, nCount);
    CRect rectText;
    GetTabTextRect(points, kIconRoom, rectText);
    CClientDC dc(this);
    // The tab font must be selected as in DrawTab, or the measured width would not match the drawn
    // one.
    CFont* pOld = m_fontTab.GetSafeHandle() ? dc.SelectObject(&m_fontTab) : nullptr;
    const CSize extent = dc.GetTextExtent(text);
    if (pOld) dc.SelectObject(pOld);
    return extent.cx <= rectText.Width();
}

// Tests the real outline, so the corners cut off by the slant do not count. A region that cannot
// be made is treated as a miss, and each one is deleted before the result is returned.
DTKWorksheet* DTKWorkbook::SheetAtPoint(CPoint point) {
    for (DTKWorksheet* pSheet : m_sheets) {
        if (!(pSheet->GetStyle() & WS_VISIBLE)) continue;
        POINT points[kTabPoints];
        int nCount = 0;
        GetTabPolygon(pSheet, points, nCount);
        HRGN hRegion = ::CreatePolygonRgn(points, nCount, WINDING);
        const BOOL bInside = hRegion && ::PtInRegion(hRegion, point.x, point.y);
        if (hRegion) ::DeleteObject(hRegion);
        if (bInside) return pSheet;
    }
    return nullptr;
}

INT_PTR DTKWorkbook::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // The framework declares this override const, while the sheet and geometry overridables it
    // needs are not.
    auto* self = const_cast<DTKWorkbook*>(this);
    if (!m_bWorkbookMode) return DTKMDIFrameWnd::OnToolHitTest(point, pTI);
    DTKWorksheet* pSheet = self->SheetAtPoint(point);
    if (!pSheet) return DTKMDIFrameWnd::OnToolHitTest(point, pTI);
    // A title that fits its tab needs no tip.
    const CString title = self->GetSheetTitle(pSheet);
    if (self->TabTextFits(pSheet, title)) return -1;
    // Made from the list index plus one, so it is nonzero and differs between sheets; moving to
    // another tab therefore counts as another tool.
    const INT_PTR nID = pSheet->m_nTabPosition + 1;
    if (pTI) {
        POINT points[kTabPoints];
        int nCount = 0;
        self->GetTabPolygon(pSheet, points, nCount);
        // Starts as an empty rectangle on the first point and grows to take in the others.
        CRect rectBound(points[0], points[0]);
        for (int i = 1; i < nCount; ++i) {
            rectBound.left = std::min(rectBound.left, points[i].x);
            rectBound.top = std::min(rectBound.top, points[i].y);
            rectBound.right = std::max(rectBound.right, points[i].x);
            rectBound.bottom = std::max(rectBound.bottom, points[i].y);
        }
        pTI->uFlags = 0;
        pTI->hwnd = m_hWnd;
        pTI->uId = static_cast<UINT_PTR>(nID);
        pTI->rect = rectBound;
        // The framework releases this text with free, so it must come from malloc. The extra byte
        // carries the terminating null.
        pTI->lpszText = static_cast<LPSTR>(std::malloc(static_cast<size_t>(title.GetLength()) + 1));
        if (pTI->lpszText) std::memcpy(pTI->lpszText, static_cast<LPCTSTR>(title), static_cast<size_t>(title.GetLength()) + 1);
    }
    return nID;
}

// ---- Repainting -------------------------------------------------------------------------------------

void DTKWorkbook::InvalidateTab(DTKWorksheet* pSheet, BOOL bToRight) {
    if (!m_hWnd || !m_hWndMDIClient) return;
    const CRect rectClient = GetClientAreaRect();
    // The tabs before it that are seen.
    int nPosition = 0;
    // Counted here and not through GetTabPosition, so that a hidden sheet still gives the place
    // where its tab would stand and not -1.
    for (DTKWorksheet* pOther : m_sheets) {
        if (pOther == pSheet) break;
        if (pOther->GetStyle() & WS_VISIBLE) ++nPosition;
    }
    // The band reaches two pixels past the tab's place on either side, because a raised tab is
    // drawn wider than its place.
    const int left = nPosition * m_nTabWidth + rectClient.left - 2;
    CRect rect(left, rectClient.bottom + 4, left + m_nTabWidth + 4, rectClient.bottom + 4 + m_nTabHeight + 4);
    if (bToRight) {
        CRect rectFrame;
        GetClientRect(&rectFrame);
        rect.right = rectFrame.right;
    }
    InvalidateRect(&rect, TRUE);
}

void DTKWorkbook::InvalidateTabStrip() {
    if (!m_hWnd || !m_hWndMDIClient) return;
    const CRect rectClient = GetClientAreaRect();
    CRect rectFrame;
    GetClientRect(&rectFrame);
    CRect rect(rectFrame.left, rectClient.bottom + 4, rectFrame.right, rectClient.bottom + 4 + m_nTabHeight + 4);
    InvalidateRect(&rect, TRUE);
}

// ---- Layout -------------------------------------------------------------------------------------------

BOOL DTKWorkbook::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) {
    // The base class creates the MDI client; it must exist before it can be subclassed.
    if (!DTKMDIFrameWnd::CreateClient(lpCreateStruct, pWindowMenu)) return FALSE;
    if (!m_wndClient.SubclassWindow(m_hWndMDIClient)) return FALSE;
    LOGFONTA lf = {};
    lf.lfHeight = 14;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FF_SWISS;
    lf.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    m_fontTab.CreateFontIndirect(&lf);
    const DTKAuxData aux = DTKGetAuxData();
    m_penWhite.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_penBlack.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_penShadow.CreatePen(PS_SOLID, 1, aux.clrBtnShadow);
    m_penFace.CreatePen(PS_SOLID, 1, aux.clrBtnFace);
    // The mode may have been set before the window existed, so the margin is worked out from its
    // present state.
    ApplyClientMargins();
    return TRUE;
}

// The defaults give 23 + 2 + 8 = 33 pixels. A raised tab ends 4 + 23 + 2 = 29 below the client,
// which leaves 4 to the strip's lower edge. After a change to the tab heights this must run again
// before the next layout.
void DTKWorkbook::ApplyClientMargins() {
    // Below the client: the tabs hang 4 pixels down from it, the active one lower still.
    m_wndClient.m_nMarginBottom = m_bWorkbookMode ? m_nTabHeight + m_nActiveExtraHeight + 8 : 0;
}

void DTKWorkbook::SetWorkbookMode(BOOL bOn) {
    m_bWorkbookMode = bOn;
    ApplyClientMargins();
    if (!m_hWnd) return;
    // Emptying the remembered rectangle makes RecalcLayout take the layout as new, refit the tabs
    // and repaint.
    m_rectLastLayout.SetRectEmpty();
    RecalcLayout();
    Invalidate();
}

void DTKWorkbook::RecalcLayout(BOOL bNotify) {
    // The base goes first: the tab width is taken from the client window, which must already have
    // its new size.
    DTKMDIFrameWnd::RecalcLayout(bNotify);
    if (!m_bWorkbookMode || !m_hWnd) return;
    CRect rect;
    // The query only computes the area left for the client and moves nothing. An unchanged area
    // ends the work here, which spares a full repaint on each layout call.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect);
    if (rect == m_rectLastLayout) return;
    if (!m_sheets.empty()) RecomputeTabWidth();
    Invalidate();
    m_rectLastLayout = rect;
}

// ---- Drawing ------------------------------------------------------------------------------------------

void DTKWorkbook::DrawTabStrip(CDC* pDC) {
    const DTKAuxData aux = DTKGetAuxData();
    const CRect rectClient = GetClientAreaRect();
    CRect rectFrame;
    GetClientRect(&rectFrame);
    const CRect rect(rectFrame.left, rectClient.bottom, rectFrame.right, rectClient.bottom + m_wndClient.m_nMarginBottom);
    pDC->FillSolidRect(&rect, aux.clrBtnFace);
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, aux.clrBtnHilite);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, aux.clrBtnShadow);
}

void DTKWorkbook::DrawTab(CDC* pDC, DTKWorksheet* pSheet) {
    POINT p[kTabPoints];
    int nCount = 0;
    GetTabPolygon(pSheet, p, nCount);
    const DTKAuxData aux = DTKGetAuxData();
    CBrush brushFace(aux.clrBtnFace);
    CBrush* pOldBrush = pDC->SelectObject(&brushFace);
    CPen* pOldPen = pDC->SelectObject(&m_penFace);
    // Fills the body and outlines it in the face colour. The edges drawn next leave out the top,
    // so the tab merges with the strip there.
    pDC->Polygon(p, nCount);
    // White on the left, black on the bottom and right with a shadow line inside it.
    pDC->SelectObject(&m_penWhite);
    pDC->MoveTo(p[0]);
    pDC->LineTo(p[1]);
    pDC->LineTo(p[2]);
    // The pen changes but the current position stays at the bottom-left corner, so the black line
    // goes on where the white one ended.
    pDC->SelectObject(&m_penBlack);
    pDC->LineTo(p[3]);
    pDC->LineTo(p[4]);
    pDC->LineTo(p[5]);
    pDC->SelectObject(&m_penShadow);
    pDC->MoveTo(p[2].x + 1, p[2].y - 1);
    pDC->LineTo(p[3].x - 1, p[3].y - 1);
    pDC->LineTo(p[4].x - 1, p[4].y);
    pDC->LineTo(p[5].x - 1, p[5].y);
    // The old pen and brush go back before the local brush is destroyed; a GDI object must not be
    // deleted while it is selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    HICON hIcon = GetSheetIcon(pSheet);
    // The icon covers 1 to 17 pixels from the corner and the text then starts at 19, leaving a gap
    // of two.
    if (hIcon) ::DrawIconEx(pDC->m_hDC, p[2].x + 1, p[0].y + 4, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    CRect rectText;
    GetTabTextRect(p, hIcon ? kIconRoom : 0, rectText);
    CFont* pOldFont = m_fontTab.GetSafeHandle() ? pDC->SelectObject(&m_fontTab) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // DT_NOPREFIX shows an ampersand in a title as it is; a title that is too long ends in dots.
    pDC->DrawText(GetSheetTitle(pSheet), &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (pOldFont) pDC->SelectObject(pOldFont);
}

void DTKWorkbook::DrawTabs(CDC* pDC) {
    // The active tab last, over its neighbours.
    DTKWorksheet* pRaised = nullptr;
    // During a click the pressed tab and the active one can both be raised for a moment. The first
    // found is held back and the other is drawn in its turn.
    for (DTKWorksheet* pSheet : m_sheets) {
        if (!(pSheet->GetStyle() & WS_VISIBLE)) continue;
        if (IsRaised(pSheet) && !pRaised) {
            pRaised = pSheet;
            continue;
        }
        DrawTab(pDC, pSheet);
    }
    if (pRaised) DrawTab(pDC, pRaised);
}

BOOL DTKWorkbook::OnEraseBkgnd(CDC* pDC) {
    const BOOL bResult = DTKMDIFrameWnd::OnEraseBkgnd(pDC);
    // Drawn after the base's erasing so that it is not wiped out, and before the tabs, which lie
    // on it. This is why the invalidating methods ask for the background to be erased.
    if (m_bWorkbookMode && m_hWndMDIClient) DrawTabStrip(pDC);
    return bResult;
}

void DTKWorkbook::OnPaint() {
    // Made even when no tabs are shown, since it is what validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_bWorkbookMode && m_hWndMDIClient) DrawTabs(&dc);
}

// ---- Clicks ---------------------------------------------------------------------------------------------

void DTKWorkbook::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bWorkbookMode) {
        DTKWorksheet* pSheet = SheetAtPoint(point);
        if (pSheet && static_cast<CMDIChildWnd*>(pSheet) != MDIGetActive()) {
            // The pressed flag and the immediate repaint raise the tab before activation, which
            // may take longer, begins.
            pSheet->m_bTabPressed = TRUE;
            InvalidateTab(pSheet);
            UpdateWindow();
            pSheet->ActivateFrame();
        }
    }
    DTKMDIFrameWnd::OnLButtonDown(nFlags, point);
}

void DTKWorkbook::OnLButtonUp(UINT nFlags, CPoint point) {
    // Goes through the whole list and ignores the point, as the button may come up over another
    // tab than the one pressed.
    for (DTKWorksheet* pSheet : m_sheets) {
        if (!pSheet->m_bTabPressed) continue;
        pSheet->m_bTabPressed = FALSE;
        InvalidateTab(pSheet);
    }
    DTKMDIFrameWnd::OnLButtonUp(nFlags, point);
}

void DTKWorkbook::OnDestroy() {
    // The client gets its own window procedure back while its window still exists. The handle is
    // null if CreateClient never got as far as subclassing.
    if (m_wndClient.m_hWnd) m_wndClient.UnsubclassWindow();
    DTKMDIFrameWnd::OnDestroy();
}
