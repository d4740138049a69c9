// DTKDockBar's splitters: made by the layout, found under the mouse, dragged within their
// limits, and the new row thickness or bar lengths they leave.
#include <algorithm>

#include <afx_capture_loop.h>

#include "dtk_aux_data.h"
#include "dtk_control_bar.h"
#include "dtk_dock_bar.h"

namespace {

// Along the direction a splitter moves: across a row splitter of a top or bottom dock bar
// (y), along a bar splitter of one (x); turned for a left or right dock bar.
bool MovesAlongX(const DTKDockBar::Splitter* pSplitter) { return pSplitter->m_nOrientation == 1; }

int LeadOf(const CRect& rect, bool bAlongX) { return bAlongX ? rect.left : rect.top; }
int TailOf(const CRect& rect, bool bAlongX) { return bAlongX ? rect.right : rect.bottom; }

}  // namespace

DTKDockBar::Splitter* DTKDockBar::AddSplitter(int nKind, int nOrientation, int left, int top, int right, int bottom,
                                              int nRowPos) {
    // One already there at that place is kept (its drag state with it).
    const CRect rect(left, top, right, bottom);
    for (auto& pSplitter : m_arrSplitters) {
        if (!pSplitter->m_bInUse && pSplitter->m_nKind == nKind && pSplitter->m_rect == rect) {
            pSplitter->m_bInUse = TRUE;
            pSplitter->m_nOrientation = nOrientation;
            pSplitter->m_nRowPos = nRowPos;
            return pSplitter.get();
        }
    }
    std::unique_ptr<Splitter> pSplitter(new Splitter);
    pSplitter->m_nKind = nKind;
    pSplitter->m_nOrientation = nOrientation;
    pSplitter->m_rect = rect;
    pSplitter->m_nRowPos = nRowPos;
    pSplitter->m_bInUse = TRUE;
    m_arrSplitters.push_back(std::move(pSplitter));
    return m_arrSplitters.back().get();
}

DTKDockBar::ClientEdge* DTKDockBar::AddClientEdge(int nOrientation, int left, int top, int right, int bottom) {
    std::unique_ptr<ClientEdge> pEdge(new ClientEdge);
    pEdge->m_nOrientation = nOrientation;
    pEdge->m_rect = CRect(left, top, right, bottom);
    pEdge->m_bInUse = TRUE;
    m_arrClientEdges.push_back(std::move(pEdge));
    return m_arrClientEdges.back().get();
}

DTKDockBar::Splitter* DTKDockBar::SplitterAt(CPoint point) const {
    for (const auto& pSplitter : m_arrSplitters)
        if (pSplitter->m_rect.PtInRect(point)) return pSplitter.get();
    return nullptr;
}

void DTKDockBar::SetSplitterLimits(Splitter* pSplitter) {
    const bool bAlongX = MovesAlongX(pSplitter);
    const int nRowStart = m_arrBars.GetRowStart(std::max(1, pSplitter->m_nRowPos));
    const int nRowEnd = m_arrBars.GetRowEnd(nRowStart);
    // The row's bars as they stand (client coordinates).
    std::vector<CRect> bars;
    int nBarsBefore = 0;
    for (int p = nRowStart; p < nRowEnd; ++p) {
        CControlBar* pBar = GetDockedControlBar(p);
        if (!pBar || !pBar->IsVisible()) continue;
        CRect rect;
        pBar->GetWindowRect(&rect);
        ScreenToClient(&rect);
        bars.push_back(rect);
        if (p <= pSplitter->m_nRowPos) ++nBarsBefore;
    }
    if (bars.empty()) {
        pSplitter->m_nMin = pSplitter->m_nMax = LeadOf(pSplitter->m_rect, bAlongX);
        return;
    }
    int nRowLead = LeadOf(bars.front(), bAlongX), nRowTail = TailOf(bars.front(), bAlongX);
    for (const CRect& rect : bars) {
        nRowLead = std::min(nRowLead, LeadOf(rect, bAlongX));
        nRowTail = std::max(nRowTail, TailOf(rect, bAlongX));
    }
    if (pSplitter->m_nKind == 1) {
        // Every bar keeps some room on its side of the splitter.
        const int nBarsAfter = static_cast<int>(bars.size()) - nBarsBefore;
        pSplitter->m_nMin = nRowLead + kSplitterRoomPerBar * nBarsBefore;
        pSplitter->m_nMax = nRowTail - kSplitterRoomPerBar * nBarsAfter;
        return;
    }
    // Between rows: the row keeps 19 pixels, and so does the view.
    const int nLeast = kLeastBarLength + 1;
    CFrameWnd* pFrame = GetDockingFrame();
    CRect rectView(0, 0, 0, 0);
    if (pFrame) {
        pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rectView, nullptr, TRUE);
        pFrame->MapWindowPoints(this, &rectView);
    }
    const int nViewRoom = std::max(0, (bAlongX ? rectView.Width() : rectView.Height()) - nLeast);
    const bool bTopOrLeft = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    if (bTopOrLeft) {
        // The splitter follows the row: down (right) it takes from the view.
        pSplitter->m_nMin = nRowLead + nLeast;
        pSplitter->m_nMax = TailOf(pSplitter->m_rect, bAlongX) + nViewRoom;
    } else {
        pSplitter->m_nMin = LeadOf(pSplitter->m_rect, bAlongX) - nViewRoom;
        pSplitter->m_nMax = nRowTail - nLeast + kSplitterSize;
    }
}

void DTKDockBar::ApplySplitterMove(Splitter* pSplitter, int nDelta) {
    m_bLayoutChanged = TRUE;
    CControlBar* pAtSplitter = GetDockedControlBar(pSplitter->m_nRowPos);
    const int nRowStart = m_arrBars.GetRowStart(std::max(1, pSplitter->m_nRowPos));
    const int nRowEnd = m_arrBars.GetRowEnd(nRowStart);
    std::vector<CControlBar*> row;
    for (int p = nRowStart; p < nRowEnd; ++p) {
        CControlBar* pBar = GetDockedControlBar(p);
        if (pBar && pBar->IsVisible()) row.push_back(pBar);
    }
    if (pAtSplitter) OnRowChanging(pAtSplitter);
    if (row.empty()) return;
    const BOOL bHorz = IsHorzDockBar();

    if (pSplitter->m_nKind == 0) {
        // A splitter on the view's side of a top or left row grows the row as it moves away.
        if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) nDelta = -nDelta;
        for (CControlBar* pBar : row) {
            const DWORD dwMode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
            const CSize size = pBar->CalcDynamicLayout(-1, dwMode);
            const int nThickness = bHorz ? size.cy : size.cx;
            pBar->CalcDynamicLayout(std::max(0, nThickness - nDelta), dwMode | (bHorz ? LM_LENGTHY : 0) | LM_COMMIT);
            AddChangedBar(pBar);
        }
        return;
    }

    // Between two bars: one grows, the ones on the other side give up length, nearest first,
    // none below the least length.
    const int nWidth = GetLength() - kSplitterSize * (static_cast<int>(row.size()) - 1);
    if (nWidth <= 0) return;
    const DWORD dwMode = bHorz ? (LM_HORZ | LM_HORZDOCK) : (LM_VERTDOCK | LM_LENGTHY);
    std::vector<int> lengths;
    for (CControlBar* pBar : row) {
        const CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        lengths.push_back(bHorz ? size.cx : size.cy);
    }
    const auto itBefore = std::find(row.begin(), row.end(), pAtSplitter);
    if (itBefore == row.end() || itBefore + 1 == row.end()) return;
    const int nBefore = static_cast<int>(itBefore - row.begin());
    const int nGrowing = nDelta < 0 ? nBefore + 1 : nBefore;
    const int nStep = nDelta < 0 ? -1 : 1;  // the shrinking ones lie this way from the growing one
    int nWanted = std::abs(nDelta);
    int nTaken = 0;
    for (int i = nDelta < 0 ? nBefore : nBefore + 1; i >= 0 && i < static_cast<int>(row.size()) && nWanted > 0; i += nStep) {
        const int nTake = std::min(nWanted, std::max(0, lengths[static_cast<size_t>(i)] - kLeastBarLength));
        lengths[static_cast<size_t>(i)] -= nTake;
        nWanted -= nTake;
        nTaken += nTake;
    }
    lengths[static_cast<size_t>(nGrowing)] += nTaken;
    for (size_t i = 0; i < row.size(); ++i) {
        SetShare(row[i], static_cast<float>(lengths[i]) / static_cast<float>(nWidth));
        row[i]->CalcDynamicLayout(lengths[i], dwMode | LM_COMMIT);
        AddChangedBar(row[i]);
    }
}

// ---- Mouse -------------------------------------------------------------------------------------------

void DTKDockBar::OnMouseMove(UINT nFlags, CPoint point) {
    const DTKAuxData aux = DTKGetAuxData();
    if (const Splitter* pSplitter = SplitterAt(point))
        ::SetCursor(pSplitter->m_nOrientation == 1 ? aux.hcurSplitVert : aux.hcurSplitHorz);
    else
        ::SetCursor(aux.hcurArrow);
    CDockBar::OnMouseMove(nFlags, point);
}

BOOL DTKDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // The dock bar sets its own cursor as the mouse moves.
    if (pWnd == this && nHitTest == HTCLIENT) return TRUE;
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void DTKDockBar::OnLButtonDown(UINT nFlags, CPoint point) {
    Splitter* pSplitter = SplitterAt(point);
    if (!pSplitter) {
        CDockBar::OnLButtonDown(nFlags, point);
        return;
    }
    SetSplitterLimits(pSplitter);
    const int nDelta = TrackSplitter(pSplitter, point);
    if (nDelta == 0) return;
    ApplySplitterMove(pSplitter, nDelta);
    DelayLayoutOfFrame();
}

int DTKDockBar::TrackSplitter(Splitter* pSplitter, CPoint point) {
    const bool bAlongX = MovesAlongX(pSplitter);
    CWnd* pDrawWnd = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
    pDrawWnd->UpdateWindow();
    KvDCEx dc(pDrawWnd->m_hWnd, DCX_CACHE | DCX_CLIPSIBLINGS);
    // The outline: the splitter narrowed by a pixel across, in the drawing window's terms.
    auto outline = [&](const CRect& rectSplitter) {
        CRect rect(rectSplitter);
        if (bAlongX)
            rect.DeflateRect(1, 0);
        else
            rect.DeflateRect(0, 1);
        MapWindowPoints(pDrawWnd, &rect);
        return rect;
    };
    const CSize sizeLine(5, 5);
    CRect rectSplitter(pSplitter->m_rect);
    CRect rectDrawn = outline(rectSplitter);
    dc.DrawDragRect(&rectDrawn, sizeLine, nullptr, sizeLine);
    const int nGrab = (bAlongX ? point.x : point.y) - LeadOf(rectSplitter, bAlongX);
    const int nStart = LeadOf(rectSplitter, bAlongX);
    const BOOL bReleased = KvRunCaptureLoop(m_hWnd, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            const CPoint pt = KvClientPointOf(msg);
            int nLead = (bAlongX ? pt.x : pt.y) - nGrab;
            nLead = std::max(pSplitter->m_nMin, std::min(nLead, pSplitter->m_nMax - kSplitterSize));
            const int nShift = nLead - LeadOf(rectSplitter, bAlongX);
            if (nShift != 0) {
                rectSplitter.OffsetRect(bAlongX ? nShift : 0, bAlongX ? 0 : nShift);
                const CRect rectNew = outline(rectSplitter);
                dc.DrawDragRect(&rectNew, sizeLine, &rectDrawn, sizeLine);
                rectDrawn = rectNew;
            }
            return msg.message == WM_LBUTTONUP ? KvCaptureVerdict::kDone : KvCaptureVerdict::kUsed;
        }
        case WM_KEYDOWN: return KvCaptureVerdict::kUsed;  // keys other than Esc do nothing here
        case WM_RBUTTONDOWN: return KvCaptureVerdict::kCancel;
        default: return KvCaptureVerdict::kDispatch;
        }
    });
    dc.DrawDragRect(&rectDrawn, CSize(0, 0), &rectDrawn, sizeLine);
    if (!bReleased) return 0;
    return LeadOf(rectSplitter, bAlongX) - nStart;
}
