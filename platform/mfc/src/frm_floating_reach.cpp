// Floating frames of a restored layout placed where the user can reach them.
#include <algorithm>
#include <climits>

#include "afxext.h"

namespace {

// Set by tests that stand in for another screen; read and written on the UI thread only.
bool g_bWorkAreaOverridden = false;
// Used only while g_bWorkAreaOverridden is TRUE, so an empty rectangle can be an override as well.
RECT g_rectWorkAreaOverride = {0, 0, 0, 0};

// Called once per monitor; lParam points to the rectangle that grows to enclose the work areas.
// UnionRect ignores an empty rectangle, so the caller can start from zeros.
BOOL CALLBACK AddMonitorWorkArea(HMONITOR hMonitor, HDC, LPRECT, LPARAM lParam) noexcept {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(hMonitor, &info)) {
        RECT* pUnion = reinterpret_cast<RECT*>(lParam);
        ::UnionRect(pUnion, pUnion, &info.rcWork);
    }
    // TRUE keeps the enumeration going, even past a monitor that gave no information.
    return TRUE;
}

// The start of an extent within [low, high): the nearest to pos that keeps it inside, or low
// when it does not fit.
LONG NearestInside(LONGLONG pos, LONGLONG extent, LONG low, LONG high) {
    // Within [0, 1000) an extent of 300 at 900 moves to 700. An extent of 1200 gives -200 as the
    // upper limit, and the outer max turns that into 0, so the start stays visible.
    return static_cast<LONG>(std::max<LONGLONG>(low, std::min<LONGLONG>(pos, high - extent)));
}

LONG Saturated(LONGLONG value) {
    return static_cast<LONG>(std::clamp<LONGLONG>(value, LONG_MIN, LONG_MAX));
}

}  // namespace

RECT AFXAPI KvGetWorkArea() {
    if (g_bWorkAreaOverridden) return g_rectWorkAreaOverride;
    RECT rect = {0, 0, 0, 0};
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitorWorkArea, reinterpret_cast<LPARAM>(&rect));
    // If no monitor gave an area, the primary work area is tried, then the whole primary screen.
    if (!::IsRectEmpty(&rect)) return rect;
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0) && !::IsRectEmpty(&rect)) return rect;
    return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

void AFXAPI KvOverrideWorkArea(const RECT* pRect) {
    // A null pointer ends the override; the old rectangle stays stored but is no longer read.
    g_bWorkAreaOverridden = pRect != nullptr;
    if (pRect) g_rectWorkAreaOverride = *pRect;
}

POINT AFXAPI KvReachableWindowPos(LONGLONG left, LONGLONG top, SIZE sizeWindow, int cyCaption, const RECT& rectWork) {
    const LONGLONG cx = std::max<LONG>(sizeWindow.cx, 0);
    const LONGLONG cy = std::max<LONG>(sizeWindow.cy, 0);
    const LONGLONG cyBand = std::clamp<LONGLONG>(cyCaption, 0, cy);
    // The width that lies inside the work area, negative when the window is wholly to one side. A
    // window from -150 to 50 in an area from 0 to 1000 has 50 inside.
    const LONGLONG across = std::min<LONGLONG>(left + cx, rectWork.right) - std::max<LONGLONG>(left, rectWork.left);
    // A window narrower than kKvReachableCaptionWidth must be inside with its full width, and at
    // least 1 is always needed.
    const LONGLONG acrossNeeded = std::max<LONGLONG>(1, std::min<LONGLONG>(kKvReachableCaptionWidth, cx));
    const bool bCaptionInsideDown = top >= rectWork.top && top + cyBand <= rectWork.bottom;
    if (across >= acrossNeeded && bCaptionInsideDown) return POINT{static_cast<LONG>(left), static_cast<LONG>(top)};
    // Both directions are corrected even if only one failed: a window with its top at -5 and its
    // left partly outside moves to the edge on both.
    return POINT{NearestInside(left, cx, rectWork.left, rectWork.right),
                 NearestInside(top, cy, rectWork.top, rectWork.bottom)};
}

void AFXAPI KvPlaceFloatingFrame(CFrameWnd* pFloatingFrame, POINT ptClient) {
    // The caption and borders around a client area, as offsets from the client's top-left.
    CRect rectAround(0, 0, 10, 10);
    // Only the offsets matter, not the size 10. If the result is (-4, -24, 14, 14), a client point
    // of (100, 100) puts the window at (96, 76) with a caption band of 24.
    pFloatingFrame->CalcWindowRect(&rectAround);
    const LONGLONG left = static_cast<LONGLONG>(ptClient.x) + rectAround.left;
    const LONGLONG top = static_cast<LONGLONG>(ptClient.y) + rectAround.top;
    POINT pos = {Saturated(left), Saturated(top)};
    // A child window is placed in its parent's coordinates, so the screen's work area does not
    // apply and the position is only limited to the range of LONG.
    if (!(pFloatingFrame->GetStyle() & WS_CHILD)) {
        CRect rectWindow;
        pFloatingFrame->GetWindowRect(&rectWindow);
        pos = KvReachableWindowPos(left, top, rectWindow.Size(), -rectAround.top, KvGetWorkArea());
    }
    pFloatingFrame->SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AFXAPI KvKeepFloatingFrameInReach(CFrameWnd* pFloatingFrame) {
    if (!pFloatingFrame || (pFloatingFrame->GetStyle() & WS_CHILD)) return;
    CRect rectWindow;
    pFloatingFrame->GetWindowRect(&rectWindow);
    CPoint ptClient(0, 0);
    pFloatingFrame->ClientToScreen(&ptClient);
    // The caption band is measured from the real window, as the distance from its top to the top
    // of its client area.
    const POINT pos = KvReachableWindowPos(rectWindow.left, rectWindow.top, rectWindow.Size(),
                                           ptClient.y - rectWindow.top, KvGetWorkArea());
    // A window already in reach is left alone, without a needless SetWindowPos.
    if (pos.x == rectWindow.left && pos.y == rectWindow.top) return;
    pFloatingFrame->SetWindowPos(nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
