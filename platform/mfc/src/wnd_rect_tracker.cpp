// CRectTracker: the rectangle moved with the mouse on the layer's capture loop, its outline
// drawn on the clip window's (or the tracked window's) client area.
#include "afx_tracker.h"

#include <memory>

#include "afx_capture_loop.h"

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(hitMiddle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
    if (nHandle != hitMiddle || !pWnd || !::IsWindow(pWnd->m_hWnd)) return FALSE;
    // Another window holds the mouse: no loop.
    if (::GetCapture() != nullptr) return FALSE;
    const CRect rectStart = m_rect;
    // The outline goes on the clip window's client area without clipping its children (the
    // desktop's, the whole screen, drawn over every window as the dock context's drag is).
    HWND hWndDraw = pWndClipTo ? pWndClipTo->m_hWnd : pWnd->m_hWnd;
    const DWORD dwWindow = hWndDraw == ::GetDesktopWindow() ? DCX_WINDOW : 0;
    KvDCEx dc(hWndDraw, dwWindow | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    CDC* pDC = dc.GetSafeHdc() ? &dc : nullptr;
    CRect rectDrawn;  // the outline on the screen, when bDrawn
    BOOL bDrawn = FALSE;
    const BOOL bReleased = KvRunCaptureLoop(pWnd->m_hWnd, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            // Mouse messages of the capture arrive in the tracked window's client coordinates.
            m_rect = rectStart + (KvClientPointOf(msg) - point);
            if (!pDC || (bDrawn && m_rect == rectDrawn)) return KvCaptureVerdict::kUsed;
            if (bDrawn) {
                m_bErase = TRUE;
                DrawTrackerRect(&rectDrawn, pWndClipTo, pDC, pWnd);
                m_bErase = FALSE;
            }
            DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
            rectDrawn = m_rect;
            bDrawn = TRUE;
            return KvCaptureVerdict::kUsed;
        }
        case WM_LBUTTONUP:
            m_rect = rectStart + (KvClientPointOf(msg) - point);
            return KvCaptureVerdict::kDone;
        // Keys pressed meanwhile are the move's (Esc ends it in the loop): the Alt key let go
        // during a move does not open the window's menu.
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR: return KvCaptureVerdict::kUsed;
        case WM_RBUTTONDOWN: return KvCaptureVerdict::kCancel;
        default: return KvCaptureVerdict::kDispatch;
        }
    });
    if (bDrawn) {
        m_bFinalErase = TRUE;
        DrawTrackerRect(&rectDrawn, pWndClipTo, pDC, pWnd);
        m_bFinalErase = FALSE;
    }
    if (!bReleased) m_rect = rectStart;
    return bReleased;
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
    CRect rect(lpRect);
    rect.NormalizeRect();
    if (pWndClipTo && pWnd) pWnd->MapWindowPoints(pWndClipTo, &rect);
    pDC->DrawFocusRect(&rect);
}
