// DTKDockContext: dragging, resizing and double-clicking a toolkit bar.
#include "dtk_dock_context.h"

#include <algorithm>
#include <cstdlib>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"
#include "dtk_dock_site.h"
#include "dtk_mdi_frame_wnd.h"

namespace {

bool IsHorz(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }

// A toolkit bar that is resized along both dimensions.
bool SizesBothWays(CControlBar* pBar) {
    // DYNAMIC_DOWNCAST gives null for a bar that is not a DTKControlBar, so such a bar counts as
    // sizing one way.
    const DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, pBar);
    return pToolkitBar && !(pToolkitBar->GetExBarStyle() & EXBS_ONEDIRECTION);
}

// A corner hit answers true in two of these four tests: HTTOPLEFT moves both the left and the top
// edge.
bool MovesLeft(int nHit) { return nHit == HTLEFT || nHit == HTTOPLEFT || nHit == HTBOTTOMLEFT; }
bool MovesRight(int nHit) { return nHit == HTRIGHT || nHit == HTTOPRIGHT || nHit == HTBOTTOMRIGHT; }
bool MovesTop(int nHit) { return nHit == HTTOP || nHit == HTTOPLEFT || nHit == HTTOPRIGHT; }
bool MovesBottom(int nHit) { return nHit == HTBOTTOM || nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT; }

void ShowPrompt(UINT nID, LPCTSTR lpszFallback) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd || !pMainWnd->m_hWnd) return;
    const CString text = KvLoadLibraryString(nID, lpszFallback);
    // With a wParam of 0 the message carries the text itself. SendMessage returns only after the
    // text is handled, so the local string lives long enough.
    pMainWnd->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
}

}  // namespace

DTKDockContext::DTKDockContext(CControlBar* pBar) : CDockContext(pBar) {
    m_rectFeedback.SetRectEmpty();
    m_bDragging = FALSE;
}

DTKDockContext::~DTKDockContext() {
    if (!m_pBar || !m_pBar->m_pDockBar) return;
    if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, m_pBar->m_pDockBar))
        pDockBar->RemoveControlBar(m_pBar, -1);
    else
        m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, 0);
    // Cleared last, because both removals above are called through this pointer.
    m_pBar->m_pDockBar = nullptr;
}

BOOL DTKDockContext::MovedPastThreshold() const {
    // The two distances are added, not measured diagonally: a move of (3, 2) gives 5 and is past
    // the threshold, (2, 2) gives 4 and is not.
    const CSize d = m_ptLast - m_ptDragStart;
    return std::abs(d.cx) + std::abs(d.cy) >= kDragThreshold;
}

// ---- Drag ---------------------------------------------------------------------------------------

void DTKDockContext::StartDrag(CPoint pt) {
    // Set before the framework's StartDrag, whose loop draws the feedback and measures the
    // distance moved from m_ptDragStart.
    m_nFeedbackPos = -1;
    m_ptDragStart = pt;
    ShowPrompt(DTK_IDS_PREVENT_DOCKING, "Press the Ctrl key to prevent docking.");
    CDockContext::StartDrag(pt);
}

// Tries the bar's present direction first, turned if m_bFlip is set, with the rectangle of that
// shape. Only an unturned bar that found no side goes on to the looser search below. Returns the
// side's style bits, or 0 for none.
DWORD DTKDockContext::CanDock() {
    CFrameWnd* pSite = DockSite();
    if (!pSite) return 0;
    // Each mask strips the other direction's sides, so the top and bottom are asked for apart from
    // the left and right.
    const DWORD dwHorzSides = m_dwDockStyle & ~CBRS_ORIENT_VERT;
    const DWORD dwVertSides = m_dwDockStyle & ~CBRS_ORIENT_HORZ;
    BOOL bHorz = IsHorz(m_dwStyle);
    if (m_bFlip) bHorz = !bHorz;
    DWORD dwResult = 0;
    if (bHorz && (m_dwDockStyle & CBRS_ORIENT_HORZ)) {
        dwResult = pSite->CanDock(m_rectDragHorz, dwHorzSides);
    } else if (m_dwDockStyle & CBRS_ORIENT_VERT) {
        CDockBar* pDockBar = nullptr;
        dwResult = pSite->CanDock(m_rectDragVert, dwVertSides, &pDockBar);
        if (pDockBar) {
            // A side is taken only while the pointer is over its dock bar (an empty one counts
            // as one pixel wide, as the frame counts it).
            CRect rectDockBar;
            pDockBar->GetWindowRect(&rectDockBar);
            if (rectDockBar.Width() == 0) ++rectDockBar.right;
            if (!rectDockBar.PtInRect(m_ptLast)) dwResult = 0;
        }
    }
    // A turned bar stops here even with no side found, so it is not docked in the direction the
    // user turned it away from.
    if (m_bFlip || dwResult) return dwResult;
    if (m_dwDockStyle & CBRS_ORIENT_HORZ) {
        // Here a side counts only if the tall and the wide rectangle get the same answer. If one
        // reports the top and the other 0, the result is 0.
        const DWORD a = pSite->CanDock(m_rectDragVert, dwHorzSides);
        const DWORD b = pSite->CanDock(m_rectDragHorz, dwHorzSides);
        dwResult = a == b ? b : 0;
    }
    // Reached only when the top and bottom gave nothing, so in this second search they win over
    // the left and right.
    if (!dwResult && (m_dwDockStyle & CBRS_ORIENT_VERT)) {
        const DWORD a = pSite->CanDock(m_rectDragHorz, dwVertSides);
        const DWORD b = pSite->CanDock(m_rectDragVert, dwVertSides);
        dwResult = a == b ? b : 0;
    }
    return dwResult;
}

// Picks the outline for the present state, then has DrawDragRect replace the previous one with it.
// The last rectangle, thickness and brush are kept between calls, because the old outline can be
// removed only by drawing it again in the same way.
void DTKDockContext::DrawFocusRect(BOOL bRemoveRect) {
    if (!m_pDC) return;
    CSize size(1, 1);
    CBrush* pWhite = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* pBrush = pWhite;
    BOOL bDither = FALSE;
    // Matches DocksOnRelease: while releasing would leave the bar floating, the outline shows the
    // floating frame even over a side.
    const BOOL bNearStart = m_pBar->IsFloating() && !MovedPastThreshold();
    CRect rect;
    const DWORD dwOver = m_dwOverDockStyle;
    if (m_bDragging && !bNearStart && (dwOver & (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT))) {
        const CRect& rectDrag = (dwOver & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
        rect = rectDrag;
        if (DTKDockBar* pDockBar = DYNAMIC_DOWNCAST(DTKDockBar, GetDockBar(dwOver)))
            rect = pDockBar->CalcDropRect(m_pBar, rectDrag, m_ptLast, m_nFeedbackPos, m_rectFeedback, m_ptFeedback);
    } else {
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        // Turning swaps the direction: a horizontal bar with m_bFlip set takes the vertical frame.
        // In a resize it is the horizontal one, the rectangle Stretch keeps up to date.
        const bool bFrameHorz = m_bDragging ? (IsHorz(m_dwStyle) != (m_bFlip != FALSE)) : true;
        rect = bFrameHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        m_nFeedbackPos = -1;
        pBrush = CDC::GetHalftoneBrush();
        bDither = TRUE;
    }
    // A thickness of zero draws no new outline, so the call only removes the last one.
    if (bRemoveRect) size = CSize(0, 0);
    if (DTKGetAuxData().bWin4 && (dwOver & CBRS_ALIGN_ANY)) rect.InflateRect(-1, -1);
    CBrush* pBrushLast = m_bDitherLast ? CDC::GetHalftoneBrush() : pWhite;
    // An empty last rectangle with zero thickness means nothing has been drawn yet, so there is
    // nothing to remove.
    m_pDC->DrawDragRect(&rect, size, m_rectLast.IsRectEmpty() && m_sizeLast == CSize(0, 0) ? nullptr : &m_rectLast,
                        m_sizeLast, pBrush, pBrushLast);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = bDither;
}

BOOL DTKDockContext::DocksOnRelease() {
    // A floating bar that barely moved was clicked, not dragged: it stays floating.
    return !m_pBar->IsFloating() || MovedPastThreshold();
}

void DTKDockContext::DockAt(CDockBar* pDockBar, const CRect& rect) {
    CFrameWnd* pSite = DockSite();
    dtk_site::DockControlBar(pSite, m_pBar, pDockBar, &rect);
    pSite->RecalcLayout();
}

void DTKDockContext::FloatAt(CPoint pt, DWORD dwStyle) { dtk_site::FloatControlBar(DockSite(), m_pBar, pt, dwStyle); }

// ---- Resize -------------------------------------------------------------------------------------

void DTKDockContext::Stretch(CPoint pt) {
    // A bar that sizes one way follows the framework's rule: the width by the left or right
    // edge, the height by any other.
    if (!SizesBothWays(m_pBar)) {
        CDockContext::Stretch(pt);
        return;
    }
    const CSize delta = pt - m_ptLast;
    // In a resize the drag rectangles have other roles: one gathers the size the mouse asks for,
    // one holds the size the bar accepted, one is the frame around it, and the fourth only
    // supplies the total border width and height.
    CRect& requested = m_rectDragHorz;
    CRect& actual = m_rectDragVert;
    CRect& frame = m_rectFrameDragHorz;
    const int cxBorders = m_rectFrameDragVert.Width(), cyBorders = m_rectFrameDragVert.Height();
    const int nHit = m_nHitTest;
    // The requested edges follow the mouse even where the bar does not, so small moves add up
    // until the bar can take the next size.
    if (MovesRight(nHit)) requested.right += delta.cx;
    if (MovesLeft(nHit)) requested.left += delta.cx;
    // Held at zero because an edge dragged past its opposite makes the width negative, and a
    // length of -1 asks for the current size, as below.
    if (MovesLeft(nHit) || MovesRight(nHit))
        m_pBar->CalcDynamicLayout(std::max(0, requested.Width()), LM_HORZ | LM_COMMIT);
    if (MovesBottom(nHit)) requested.bottom += delta.cy;
    if (MovesTop(nHit)) requested.top += delta.cy;
    if (MovesTop(nHit) || MovesBottom(nHit))
        m_pBar->CalcDynamicLayout(std::max(0, requested.Height()), LM_HORZ | LM_LENGTHY | LM_COMMIT);
    // Reads back the size the bar settled on. If 203 was requested and the bar answers 200,
    // dragging the right edge with borders of 8 makes the bar 200 wide and the frame 208.
    const CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ);
    // The edge opposite the dragged one is the anchor, so the outline grows or shrinks only on the
    // side under the mouse.
    if (MovesLeft(nHit)) {
        actual.left = actual.right - size.cx;
        frame.left = frame.right - (size.cx + cxBorders);
    }
    if (MovesRight(nHit)) {
        actual.right = actual.left + size.cx;
        frame.right = frame.left + cxBorders + size.cx;
    }
    if (MovesTop(nHit)) {
        actual.top = actual.bottom - size.cy;
        frame.top = frame.bottom - (size.cy + cyBorders);
    }
    if (MovesBottom(nHit)) {
        actual.bottom = actual.top + size.cy;
        frame.bottom = frame.top + cyBorders + size.cy;
    }
    m_ptLast = pt;
    DrawFocusRect(FALSE);
}

void DTKDockContext::EndResize() {
    CancelLoop();
    // Commits the accepted size, not the requested one, so the floating bar matches the last
    // outline drawn.
    CommitFloatingSize(m_rectDragVert.Size(), SizesBothWays(m_pBar));
    // The frame's corner is passed because dragging the left or top edge moves it.
    FloatAt(m_rectFrameDragHorz.TopLeft(), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_dwDockStyle & CBRS_FLOAT_MULTI));
}

// ---- Double click -------------------------------------------------------------------------------

void DTKDockContext::ReDockAtLastPlace(BOOL bWiden) {
    CFrameWnd* pSite = DockSite();
    CRect rect = m_rectMRUDockPos;
    CDockBar* pDockBar = nullptr;
    // An ID of 0 means no dock bar is remembered. The ID may also belong to an ordinary bar, so
    // IsDockBar is checked before the cast. The remembered rectangle is in the dock bar's client
    // coordinates; without a dock bar it is meaningless and null is passed instead.
    if (m_uMRUDockID != 0) {
        CControlBar* pCandidate = pSite->GetControlBar(m_uMRUDockID);
        if (pCandidate && pCandidate->IsDockBar()) {
            pDockBar = static_cast<CDockBar*>(pCandidate);
            pDockBar->ClientToScreen(&rect);
        }
    }
    if (bWiden && (m_pBar->m_dwStyle & CBRS_BORDER_TOP)) ++rect.right;
    dtk_site::ReDockControlBar(pSite, m_pBar, pDockBar, pDockBar ? &rect : nullptr);
    pSite->RecalcLayout();
}

void DTKDockContext::ToggleDocking() {
    CFrameWnd* pSite = DockSite();
    if (!pSite) return;
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, m_pBar);
    if (m_pBar->IsFloating()) {
        // A bar that may dock on no side stays floating.
        if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) return;
        if (pToolkitBar) pToolkitBar->m_fWidthShare = pToolkitBar->m_fSavedWidthShare;
        ReDockAtLastPlace(TRUE);
        return;
    }
    // The share of the row is saved on leaving the dock bar and put back in the branch above,
    // before re-docking, so the layout that follows can use it.
    if (pToolkitBar) pToolkitBar->m_fSavedWidthShare = pToolkitBar->m_fWidthShare;
    CPoint ptFloat = m_ptMRUFloatPos;
    if (ptFloat.x < 0 || ptFloat.y < 0) {
        // Never floated: where it was last docked.
        CRect rect = m_rectMRUDockPos;
        if (CWnd* pParent = m_pBar->GetParent()) pParent->ClientToScreen(&rect);
        ptFloat = rect.TopLeft();
    }
    FloatAt(ptFloat, m_dwMRUFloatStyle);
    // The remembered place may come from a layout saved on another screen.
    if (m_pBar->IsFloating()) KvKeepFloatingFrameInReach(m_pBar->GetDockingFrame());
}

void DTKDockContext::ToggleMDIChild() {
    // Only an MDI frame that hosts bars has MDI children for them.
    DTKMDIFrameWnd* pFrame = DYNAMIC_DOWNCAST(DTKMDIFrameWnd, DockSite());
    if (!pFrame) return;
    DTKControlBar* pToolkitBar = DYNAMIC_DOWNCAST(DTKControlBar, m_pBar);
    if (!DTKIsBarInMDIChild(m_pBar)) {
        if (pToolkitBar) pToolkitBar->m_fSavedWidthShare = pToolkitBar->m_fWidthShare;
        // Recorded before the move, since IsFloating would no longer tell where the bar came from.
        // It decides the way back: floating again or docked.
        m_bFloatingBeforeMDIChild = m_pBar->IsFloating();
        pFrame->FloatControlBarInMDIChild(m_pBar, m_ptMRUFloatPos.x, m_ptMRUFloatPos.y, m_dwMRUFloatStyle);
        return;
    }
    if (m_bFloatingBeforeMDIChild) {
        if (pToolkitBar) pToolkitBar->m_fWidthShare = pToolkitBar->m_fSavedWidthShare;
        pFrame->FloatControlBarFromMDIChild(m_pBar, m_ptMRUFloatPos.x, m_ptMRUFloatPos.y, m_dwMRUFloatStyle);
        return;
    }
    // A bar that came from a dock bar but may now dock on no side stays in its MDI child.
    if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) return;
    if (pToolkitBar) pToolkitBar->m_fWidthShare = pToolkitBar->m_fSavedWidthShare;
    ReDockAtLastPlace(FALSE);
}
