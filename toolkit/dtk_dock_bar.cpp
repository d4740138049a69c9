// DTKDockBar: its life, the changed-bars list, rows and their shares.
#include "dtk_dock_bar.h"

#include <algorithm>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_site.h"

// Keeps the bars docked along one edge of a frame in rows, and gives each bar a share of its row's
// length. Rows are read from m_arrBars, where row ends stand between the bars. Changes to a row go
// through NormalizeRowShares, which brings the shares back into proportion and records the least
// share that IsBarExpanded later compares with. Bars whose place or size may change are collected
// in m_arrChangedBars, and ResizeBarInRow asks the frame for a delayed layout.
IMPLEMENT_DYNAMIC(DTKDockBar, CDockBar)

BEGIN_MESSAGE_MAP(DTKDockBar, CDockBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

DTKDockBar::DTKDockBar(BOOL bFloating, BOOL bMDIChild) : CDockBar(bFloating), m_bMDIChild(bMDIChild) {}

DTKDockBar::~DTKDockBar() = default;

// A dock bar answers for itself and any other bar through the dock bar it sits in. Null, or a bar
// that is in no toolkit dock bar, gives FALSE.
BOOL DTKIsBarInMDIChild(CControlBar* pBar) {
    if (!pBar) return FALSE;
    if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar)) return pDockBar->m_bMDIChild;
    if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, pBar->m_pDockBar)) return pDockBar->m_bMDIChild;
    return FALSE;
}

int DTKDockBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDockBar::OnCreate(lpCreateStruct) == -1) return -1;
    DTKLoadSplitterCursors();
    return 0;
}

// The lists are emptied before the base class handler runs. The changed bars are plain pointers
// that this list does not own, so clearing it destroys none of them.
void DTKDockBar::OnDestroy() {
    m_arrSplitters.clear();
    m_arrClientEdges.clear();
    m_arrChangedBars.clear();
    CDockBar::OnDestroy();
}

// ---- Bars and shares --------------------------------------------------------------------------------

float DTKDockBar::GetShare(CControlBar* pBar) {
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    // A bar that is not a toolkit bar has nowhere to store a share: it reads as 1, and SetShare
    // leaves it alone.
    return pToolkitBar ? pToolkitBar->m_fWidthShare : 1.0f;
}

void DTKDockBar::SetShare(CControlBar* pBar, float fShare) {
    if (DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar)) pToolkitBar->m_fWidthShare = fShare;
}

BOOL DTKDockBar::IsOneDirection(CControlBar* pBar) {
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    return pToolkitBar && (pToolkitBar->m_dwExStyle & EXBS_ONEDIRECTION);
}

// The length runs along the rows: the client width for a top or bottom dock bar, the height for
// one at a side.
int DTKDockBar::GetLength() const {
    CRect rect;
    GetClientRect(&rect);
    return IsHorzDockBar() ? rect.Width() : rect.Height();
}

void DTKDockBar::DelayLayoutOfFrame() {
    // The frame lays out later, in idle time, so several changes in a row cost one layout.
    if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout(TRUE);
}

// ---- Changed bars -------------------------------------------------------------------------------------

void DTKDockBar::AddChangedBar(CControlBar* pBar) {
    // Null and repeated bars are dropped here, so callers can add whole rows or row-end slots
    // without checking.
    if (pBar && std::find(m_arrChangedBars.begin(), m_arrChangedBars.end(), pBar) == m_arrChangedBars.end())
        m_arrChangedBars.push_back(pBar);
}

void DTKDockBar::MarkChangedAt(int nPos) {
    if (nPos >= 0 && nPos < m_arrBars.GetSize()) AddChangedBar(GetDockedControlBar(nPos));
}

void DTKDockBar::MarkFarSide(int nPos) {
    // Rows are inserted or removed between the frame's edge and the view: the bars on the
    // view's side of nPos move.
    const bool bFromEnd = (m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
    // With eight slots and nPos 4, a top or left dock bar marks slots 4 to 7, and a bottom or
    // right one slots 0 to 3.
    const int nFirst = bFromEnd ? 0 : nPos;
    const int nLast = bFromEnd ? nPos - 1 : m_arrBars.GetSize() - 1;
    for (int p = std::max(0, nFirst); p <= nLast && p < m_arrBars.GetSize(); ++p) MarkChangedAt(p);
}

// ---- Rows -------------------------------------------------------------------------------------------------

void DTKDockBar::GetRowBars(std::vector<CControlBar*>& rowBars, CControlBar* pBar) {
    rowBars.clear();
    const int nPos = FindBar(pBar);
    // A bar that is not in this dock bar gives an empty list, not a list of itself.
    if (nPos < 0) return;
    // Nearest first before it, then the bar, then the ones after it in order.
    for (int p = nPos - 1; p > 0 && !KvDockBarList::IsRowEnd(m_arrBars.GetAt(p)); --p)
        if (CControlBar* pOther = GetDockedControlBar(p)) rowBars.push_back(pOther);
    rowBars.push_back(pBar);
    for (int p = nPos + 1; p < m_arrBars.GetSize() && !KvDockBarList::IsRowEnd(m_arrBars.GetAt(p)); ++p)
        if (CControlBar* pOther = GetDockedControlBar(p)) rowBars.push_back(pOther);
}

// True when the bar is visible and the only one in its row above the least share. It relies on
// m_fMinShare, which NormalizeRowShares sets.
BOOL DTKDockBar::IsBarExpanded(CControlBar* pBar) {
    std::vector<CControlBar*> row;
    GetRowBars(row, pBar);
    int nAboveMinimum = 0;
    bool bBarAbove = false;
    for (CControlBar* pOther : row) {
        // The small margin keeps a share that was set to the minimum from counting as above it
        // through float rounding.
        if (!pOther->IsVisible() || GetShare(pOther) <= m_fMinShare + 1e-6f) continue;
        ++nAboveMinimum;
        if (pOther == pBar) bBarAbove = true;
    }
    return nAboveMinimum < 2 && bBarAbove;
}

// Hidden bars do not count. A bar that is not docked here has an empty row and so gives TRUE,
// which is why OnBarDocked checks the position first.
BOOL DTKDockBar::IsOnlyBarInRow(CControlBar* pBar) {
    std::vector<CControlBar*> row;
    GetRowBars(row, pBar);
    for (CControlBar* pOther : row)
        if (pOther != pBar && pOther->IsVisible()) return FALSE;
    return TRUE;
}

void DTKDockBar::NormalizeRowShares(int nRowStart, CControlBar* pFixedBar, int* pnOrdinary, int* pnOneDirection) {
    // The least share: 18 pixels of the dock bar's length.
    float fMin = 0.08f;
    const int nLength = GetLength();
    // A length of 600 gives 18 / 600 = 0.03. Before the window has a size the 0.08 stands, which
    // also avoids dividing by zero.
    if (nLength > 0) fMin = 18.0f / static_cast<float>(nLength);
    // A dock bar shorter than 18 pixels would otherwise ask for more than the whole row.
    fMin = std::min(fMin, 1.0f);
    m_fMinShare = fMin;

    std::vector<CControlBar*> visible;
    int nOrdinary = 0, nOneDirection = 0;
    // Slot 0 holds no bar, so a row never starts before slot 1.
    const int nRowEnd = m_arrBars.GetRowEnd(std::max(1, nRowStart));
    for (int p = std::max(1, nRowStart); p < nRowEnd; ++p) {
        CControlBar* pBar = GetDockedControlBar(p);
        if (!pBar || !pBar->IsVisible()) continue;
        visible.push_back(pBar);
        if (IsOneDirection(pBar))
            ++nOneDirection;
        else
            ++nOrdinary;
    }
    // Written before the early return, so the caller gets zeros for a row with no visible bar.
    if (pnOrdinary) *pnOrdinary = nOrdinary;
    if (pnOneDirection) *pnOneDirection = nOneDirection;
    if (visible.empty()) return;

    // A fixed bar (the one just docked or resized) keeps its share, within [minimum, 0.95];
    // one that asks for nearly the whole row counts as none (the others then shrink to the
    // minimum in proportion).
    if (pFixedBar && (std::find(visible.begin(), visible.end(), pFixedBar) == visible.end() ||
                      (DYNAMIC_DOWNCAST(DTKControlBar, pFixedBar) && GetShare(pFixedBar) > 0.95f)))
        pFixedBar = nullptr;

    // The shares of a row add up to 1: the others share what the fixed bar leaves, in
    // proportion to what they had (equally when they had nothing).
    const float fFixed = pFixedBar ? std::min(std::max(GetShare(pFixedBar), fMin), 0.95f) : 0.0f;
    float fOthers = 0.0f;
    int nOthers = 0;
    for (CControlBar* pBar : visible) {
        if (pBar == pFixedBar) continue;
        // A negative share counts as nothing, here and in the division below, so the two agree.
        fOthers += std::max(0.0f, GetShare(pBar));
        ++nOthers;
    }
    // With no other visible bar the fixed one takes the whole row, whatever share it had.
    if (pFixedBar) SetShare(pFixedBar, nOthers > 0 ? fFixed : 1.0f);
    const float fLeft = 1.0f - fFixed;
    for (CControlBar* pBar : visible) {
        if (pBar == pFixedBar) continue;
        // A fixed bar at 0.5 leaves 0.5; others that had 0.3 and 0.1 then get 0.3 * 0.5 / 0.4 =
        // 0.375 and 0.125.
        const float fShare = fOthers > 0.0f ? std::max(0.0f, GetShare(pBar)) * fLeft / fOthers
                                            : fLeft / static_cast<float>(nOthers);
        // A bar that had no share while others had some comes out at zero and is raised to the
        // least share, so it can still be seen and grabbed.
        SetShare(pBar, std::max(fMin, fShare));
    }
}

void DTKDockBar::ResizeBarInRow(CControlBar* pBar, int nMode) {
    const int nPos = FindBar(pBar);
    if (nPos < 0) return;
    const int nRowStart = m_arrBars.GetRowStart(nPos);
    std::vector<CControlBar*> row;
    GetRowBars(row, pBar);
    for (CControlBar* pOther : row) {
        // Only the proportions matter, as the shares are normalised below. For three visible
        // toolkit bars on a length of 600, expanding gives 1, 0.03 and 0.03, and contracting gives
        // a third each.
        if (nMode == kExpand)
            SetShare(pOther, pOther == pBar ? 1.0f : 0.0f);
        else
            SetShare(pOther, 0.1f);
        AddChangedBar(pOther);
    }
    // Expanding keeps the bar's whole row for it; contracting gives every bar the same share,
    // so no bar is held fixed then.
    NormalizeRowShares(nRowStart, nMode == kExpand ? pBar : nullptr, nullptr, nullptr);
    m_bLayoutChanged = TRUE;
    DelayLayoutOfFrame();
}

void DTKDockBar::OnBarDocked(CControlBar* pBar) {
    const int nPos = FindBar(pBar);
    // A bar alone in its row has brought a new row with it, which pushes the rows on the view's
    // side; joining an existing row does not.
    if (nPos >= 0 && IsOnlyBarInRow(pBar)) MarkFarSide(m_arrBars.GetRowStart(nPos));
    AddChangedBar(pBar);
    m_pLastDockedBar = pBar;
}

// Marks the whole row as it stands at the call, so the bar must still be in its place in the row
// then.
void DTKDockBar::OnRowChanging(CControlBar* pBar) {
    std::vector<CControlBar*> row;
    GetRowBars(row, pBar);
    for (CControlBar* pOther : row) AddChangedBar(pOther);
}

void DTKDockBar::ShowAll(BOOL bShow) {
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        // Row ends and empty slots give no bar.
        if (!pBar) continue;
        // The bar's own dock site is preferred; the docking frame serves a bar that has none.
        CFrameWnd* pFrame = pBar->m_pDockSite ? pBar->m_pDockSite : pBar->GetDockingFrame();
        dtk_site::ShowControlBar(pFrame, pBar, bShow, FALSE);
    }
}
