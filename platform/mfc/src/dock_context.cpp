// CDockContext: dragging a bar to dock or float it, resizing a floating bar, and the double
// click that docks or floats it again.
#include <algorithm>
#include <cstdlib>

#include "afxext.h"
#include "afx_capture_loop.h"

namespace {

bool IsHorz(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }

// The outline of the bar's floating frame around a bar rectangle (screen).
CRect FrameAround(const CRect& rectBar) {
    CRect rect(rectBar);
    CMiniFrameWnd::CalcBorders(&rect, WS_THICKFRAME | WS_CAPTION);
    rect.InflateRect(-KV_CX_BAR_BORDER, -KV_CY_BAR_BORDER);
    return rect;
}

}  // namespace

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite) {
    m_rectMRUDockPos.SetRectEmpty();
}

CDockContext::~CDockContext() {
    if (m_pBar && m_pBar->m_pDockBar) m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, 0);
    if (m_pBar) m_pBar->m_pDockBar = nullptr;
}

// ---- Drag -------------------------------------------------------------------------------------

void CDockContext::StartDrag(CPoint pt) {
    m_bDragging = TRUE;
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        // Each orientation at its own remembered size.
        const CSize sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
        const CSize sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
        const CSize sizeFloat = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
        m_rectFrameDragHorz = FrameAround(CRect(rect.TopLeft(), sizeFloat));
        m_rectFrameDragVert = FrameAround(CRect(rect.TopLeft(), sizeFloat));
    } else if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED) {
        const CSize sizeHorz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        const CSize sizeVert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
        m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
        m_rectFrameDragHorz = FrameAround(m_rectDragHorz);
        m_rectFrameDragVert = FrameAround(m_rectDragVert);
    } else {
        // The bar as it is in its orientation, turned around the pointer in the other.
        if (IsHorz(m_dwStyle)) {
            const CSize size = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
            m_rectDragHorz = rect;
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), size);
        } else {
            const CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), size);
        }
        m_rectFrameDragHorz = FrameAround(m_rectDragHorz);
        m_rectFrameDragVert = FrameAround(m_rectDragVert);
    }
    AdjustWindowForFloat(m_rectDragHorz);
    AdjustWindowForFloat(m_rectDragVert);
    AdjustWindowForFloat(m_rectFrameDragHorz);
    AdjustWindowForFloat(m_rectFrameDragVert);
    m_dwOverDockStyle = CanDock();
    Move(pt);
    Track();
}

void CDockContext::AdjustWindowForFloat(CRect& rect) {
    CPoint offset(0, 0);
    if (m_ptLast.x < rect.left) offset.x = m_ptLast.x - rect.left;
    if (m_ptLast.x > rect.right) offset.x = m_ptLast.x - rect.right + KV_CX_BAR_BORDER;
    if (m_ptLast.y < rect.top) offset.y = m_ptLast.y - rect.top;
    if (m_ptLast.y > rect.bottom) offset.y = m_ptLast.y - rect.bottom + KV_CY_BAR_BORDER;
    rect.OffsetRect(offset);
}

void CDockContext::Move(CPoint pt) {
    const CSize offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect(FALSE);
}

DWORD CDockContext::CanDock() {
    if (!m_pDockSite) return 0;
    BOOL bStyleHorz = IsHorz(m_dwStyle);
    if (m_bFlip) bStyleHorz = !bStyleHorz;
    // The orientation the bar has (or is flipped to) first.
    DWORD dwDock = 0;
    if (bStyleHorz && (m_dwDockStyle & CBRS_ORIENT_HORZ))
        dwDock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    if (!bStyleHorz && (m_dwDockStyle & CBRS_ORIENT_VERT))
        dwDock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    if (dwDock || m_bFlip) return dwDock;
    // Then the other, when the outline turned that way touches a dock bar of that side.
    if (!bStyleHorz && (m_dwDockStyle & CBRS_ORIENT_HORZ))
        return m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    if (bStyleHorz && (m_dwDockStyle & CBRS_ORIENT_VERT))
        return m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    return 0;
}

CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle) {
    if (!m_pDockSite) return nullptr;
    CDockBar* pDockBar = nullptr;
    const DWORD dw = dwOverDockStyle & CBRS_ORIENT_HORZ ? m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle, &pDockBar)
                                                        : m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle, &pDockBar);
    return dw ? pDockBar : nullptr;
}

void CDockContext::EndDrag() {
    CancelLoop();
    if (m_dwOverDockStyle != 0 && DocksOnRelease()) {
        if (CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle)) {
            const CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
            const UINT nID = static_cast<UINT>(pDockBar->GetDlgCtrlID());
            if (nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM) {
                m_uMRUDockID = nID;
                m_rectMRUDockPos = rect;
                pDockBar->ScreenToClient(&m_rectMRUDockPos);
            }
            DockAt(pDockBar, rect);
            m_bDragging = FALSE;
            return;
        }
    }
    // Float, turned as the outline was.
    const DWORD dwMulti = m_dwDockStyle & CBRS_FLOAT_MULTI;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || (IsHorz(m_dwStyle) && !m_bFlip) || (!IsHorz(m_dwStyle) && m_bFlip)) {
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | dwMulti;
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    } else {
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | dwMulti;
        m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
    }
    FloatAt(m_ptMRUFloatPos, m_dwMRUFloatStyle);
    m_bDragging = FALSE;
}

BOOL CDockContext::DocksOnRelease() { return TRUE; }

void CDockContext::DockAt(CDockBar* pDockBar, const CRect& rect) {
    m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
    m_pDockSite->RecalcLayout();
}

void CDockContext::FloatAt(CPoint pt, DWORD dwStyle) { m_pDockSite->FloatControlBar(m_pBar, pt, dwStyle); }

// ---- Resize -------------------------------------------------------------------------------------

void CDockContext::StartResize(int nHitTest, CPoint pt) {
    m_bDragging = FALSE;
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    m_nHitTest = nHitTest;
    const CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    m_rectDragHorz = CRect(rect.TopLeft(), size);  // requested
    m_rectDragVert = m_rectDragHorz;                // actual
    m_rectFrameDragHorz = FrameAround(m_rectDragHorz);
    // The frame's borders around the bar.
    m_rectFrameDragVert = CRect(0, 0, m_rectFrameDragHorz.Width() - m_rectDragHorz.Width(),
                                m_rectFrameDragHorz.Height() - m_rectDragHorz.Height());
    m_dwOverDockStyle = 0;
    Stretch(pt);
    // Each resize step commits its size to the bar, so a cancelled resize commits the size it
    // started from: Esc leaves the bar as it was, in both dimensions.
    if (!Track()) CommitFloatingSize(size, TRUE);
}

void CDockContext::CommitFloatingSize(CSize size, BOOL bHeight) {
    m_pBar->CalcDynamicLayout(size.cx, LM_HORZ | LM_COMMIT);
    if (bHeight) m_pBar->CalcDynamicLayout(size.cy, LM_HORZ | LM_LENGTHY | LM_COMMIT);
}

void CDockContext::Stretch(CPoint pt) {
    const CSize delta = pt - m_ptLast;
    // The bar grows along one dimension: the width by the left or right edge, the height by
    // any other (the top edge moves the top, the rest the bottom).
    const bool bWidth = m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT;
    DWORD dwMode = LM_HORZ | LM_COMMIT;
    int nLength = 0;
    if (bWidth) {
        (m_nHitTest == HTLEFT ? m_rectDragHorz.left : m_rectDragHorz.right) += delta.cx;
        nLength = m_rectDragHorz.Width();
    } else {
        dwMode |= LM_LENGTHY;
        (m_nHitTest == HTTOP ? m_rectDragHorz.top : m_rectDragHorz.bottom) += delta.cy;
        nLength = m_rectDragHorz.Height();
    }
    const CSize size = m_pBar->CalcDynamicLayout(std::max(0, nLength), dwMode);
    // The actual rectangle keeps the edges that do not move.
    CRect& actual = m_rectDragVert;
    if (m_nHitTest == HTLEFT || m_nHitTest == HTTOP) {
        actual.left = actual.right - size.cx;
        actual.top = actual.bottom - size.cy;
    } else {
        actual.right = actual.left + size.cx;
        actual.bottom = actual.top + size.cy;
    }
    m_rectFrameDragHorz = FrameAround(actual);
    m_ptLast = pt;
    DrawFocusRect(FALSE);
}

void CDockContext::EndResize() {
    CancelLoop();
    CommitFloatingSize(m_rectDragVert.Size(), FALSE);
    FloatAt(m_rectFrameDragHorz.TopLeft(), CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_SIZE_DYNAMIC);
}

// ---- Double click -----------------------------------------------------------------------------

void CDockContext::ToggleDocking() {
    if (m_pBar->IsFloating()) {
        // The floating frame's place, for the next double click.
        if (CFrameWnd* pFloatingFrame = m_pBar->GetDockingFrame()) {
            CRect rectFrame;
            pFloatingFrame->GetWindowRect(&rectFrame);
            m_ptMRUFloatPos = rectFrame.TopLeft();
            if (m_pBar->m_pDockBar)
                m_dwMRUFloatStyle = m_pBar->m_pDockBar->m_dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
        }
        // Back where it was docked last (a dock bar the frame may choose when none is known).
        CRect rect = m_rectMRUDockPos;
        CDockBar* pDockBar = nullptr;
        if (m_uMRUDockID != 0 && m_pDockSite) {
            pDockBar = static_cast<CDockBar*>(m_pDockSite->GetControlBar(m_uMRUDockID));
            if (pDockBar) pDockBar->ClientToScreen(&rect);
        }
        // The bar's sides as they are now: no loop has run to take them.
        m_dwDockStyle = m_pBar->m_dwDockStyle;
        if (!(m_dwDockStyle & CBRS_ALIGN_ANY)) return;
        m_pDockSite->ReDockControlBar(m_pBar, pDockBar, pDockBar ? &rect : nullptr);
        m_pDockSite->RecalcLayout();
        return;
    }
    CPoint ptFloat = m_ptMRUFloatPos;
    if (ptFloat.x < 0 || ptFloat.y < 0) {
        // Never floated: where it stands.
        CRect rect;
        m_pBar->GetWindowRect(&rect);
        ptFloat = rect.TopLeft();
    }
    FloatAt(ptFloat, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
    // The remembered place may come from a layout saved on another screen.
    if (m_pBar->IsFloating()) KvKeepFloatingFrameInReach(m_pBar->GetDockingFrame());
}

// ---- The loop ---------------------------------------------------------------------------------

void CDockContext::InitLoop() {
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    m_bFlip = FALSE;
    m_bForceFrame = FALSE;
    m_dwStyle = m_pBar->GetBarStyle();
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    if (!m_pDockSite) m_pDockSite = m_pBar->m_pDockSite;
    // The outline is drawn over everything on the screen, with nothing else drawing there.
    ::LockWindowUpdate(::GetDesktopWindow());
    m_trackingDC.reset(new KvDCEx(::GetDesktopWindow(), DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE));
    m_pDC = m_trackingDC.get();
}

void CDockContext::CancelLoop() {
    DrawFocusRect(TRUE);
    if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
    ::LockWindowUpdate(nullptr);
    m_pDC = nullptr;
    m_trackingDC.reset();
    if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CDockContext::DrawFocusRect(BOOL bRemoveRect) {
    if (!m_pDC) return;
    CSize size(1, 1);  // a thin outline where the bar would dock
    CBrush* pBrush = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    BOOL bDither = FALSE;
    CRect rect;
    if (m_dwOverDockStyle & CBRS_ORIENT_HORZ) {
        rect = m_rectDragHorz;
    } else if (m_dwOverDockStyle & CBRS_ORIENT_VERT) {
        rect = m_rectDragVert;
    } else {
        // A thick, dithered outline where the floating frame would be.
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        const bool bFrameHorz = m_bDragging ? (IsHorz(m_dwStyle) != (m_bFlip != FALSE)) : true;
        rect = bFrameHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        pBrush = CDC::GetHalftoneBrush();
        bDither = TRUE;
    }
    if (bRemoveRect) size = CSize(0, 0);
    if (m_dwOverDockStyle & CBRS_ALIGN_ANY) rect.InflateRect(-1, -1);
    CBrush* pBrushLast = m_bDitherLast ? CDC::GetHalftoneBrush()
                                       : CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    m_pDC->DrawDragRect(&rect, size, m_rectLast.IsRectEmpty() && m_sizeLast == CSize(0, 0) ? nullptr : &m_rectLast,
                        m_sizeLast, pBrush, pBrushLast);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = bDither;
}

void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue) {
    if (*pFlag == bNewValue) return;
    *pFlag = bNewValue;
    m_bFlip = m_bFlip && (m_dwDockStyle & CBRS_ORIENT_HORZ) && (m_dwDockStyle & CBRS_ORIENT_VERT);
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect(FALSE);
}

void CDockContext::OnKey(int nChar, BOOL bDown) {
    if (nChar == VK_CONTROL) UpdateState(&m_bForceFrame, bDown);
    if (nChar == VK_SHIFT) UpdateState(&m_bFlip, bDown);
}

BOOL CDockContext::Track() {
    // Another window holds the mouse: no loop.
    if (::GetCapture() != nullptr) {
        CancelLoop();
        return FALSE;
    }
    const BOOL bReleased = KvRunCaptureLoop(m_pBar->m_hWnd, [this](const MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONUP: return KvCaptureVerdict::kDone;
        case WM_MOUSEMOVE: {
            // Mouse messages of the capture arrive in the bar's client coordinates.
            CPoint pt = KvClientPointOf(msg);
            m_pBar->ClientToScreen(&pt);
            if (m_bDragging)
                Move(pt);
            else
                Stretch(pt);
            return KvCaptureVerdict::kUsed;
        }
        case WM_KEYUP:
        case WM_KEYDOWN:
            if (m_bDragging) OnKey(static_cast<int>(msg.wParam), msg.message == WM_KEYDOWN);
            return KvCaptureVerdict::kUsed;
        case WM_RBUTTONDOWN: return KvCaptureVerdict::kCancel;
        default: return KvCaptureVerdict::kDispatch;
        }
    });
    if (!bReleased) {
        CancelLoop();
        return FALSE;
    }
    if (m_bDragging)
        EndDrag();
    else
        EndResize();
    return TRUE;
}
