// The custom caption of the toolkit's docking frames.
#include "dtk_frame_caption.h"

#include <afxext.h>

#include <algorithm>
#include <afx_window_handles.h>

namespace dtk_caption {

// With a 4 pixel frame, 18 pixel buttons and a 1 pixel border, a 400 wide sizable window with
// system menu, both boxes and Close gets left 4 + 18 + 1 = 23 and right 396 - 3 * 18 - 1 = 341.
CRect CaptionRectFor(DWORD dwStyle, int cxWindow, BOOL bWin4, BOOL bCloseEnabled) {
    CRect rect;
    if (dwStyle & WS_THICKFRAME) {
        rect.left = ::GetSystemMetrics(SM_CXFRAME);
        rect.top = ::GetSystemMetrics(SM_CYFRAME);
        rect.right = cxWindow - ::GetSystemMetrics(SM_CXFRAME);
    } else {
        rect.left = rect.top = 0;
        rect.right = cxWindow;
    }
    rect.bottom = rect.top + ::GetSystemMetrics(SM_CYSIZE);
    if (dwStyle & WS_SYSMENU) rect.left += ::GetSystemMetrics(SM_CXSIZE) + ::GetSystemMetrics(SM_CXBORDER);
    if (bWin4) {
        int n = ((dwStyle & WS_MAXIMIZEBOX) ? 1 : 0) + ((dwStyle & WS_MINIMIZEBOX) ? 1 : 0);
        // The border is taken off once for the minimise and maximise pair, and not at all when
        // neither is there. It is worked out before Close is counted, so Close alone adds no
        // border.
        const int m = n > 0 ? 1 : 0;
        if (bCloseEnabled) ++n;
        rect.right -= n * ::GetSystemMetrics(SM_CXSIZE) + m * ::GetSystemMetrics(SM_CXBORDER);
    }
    return rect;
}

CRect CaptionRect(CWnd* pFrame, BOOL bWin4) {
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    BOOL bCloseEnabled = TRUE;
    // GetMenuState gives -1 when the menu has no Close item, which counts as no Close button. A
    // frame without a system menu handle keeps the default of TRUE.
    if (HMENU hSysMenu = ::GetSystemMenu(pFrame->m_hWnd, FALSE)) {
        const UINT nState = ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND);
        bCloseEnabled = nState != static_cast<UINT>(-1) && !(nState & (MF_GRAYED | MF_DISABLED));
    }
    return CaptionRectFor(pFrame->GetStyle(), rectWindow.Width(), bWin4, bCloseEnabled);
}

// The dash stays with the second part, so the two parts joined give the title back. The first dash
// counts even inside a word: "Set-up - All" splits into "Set" and "-up - All".
void SplitTitle(const CString& strTitle, CString& strFirst, CString& strRest) {
    const int nDash = strTitle.Find('-');
    if (nDash < 0) {
        strFirst = strTitle;
        strRest.Empty();
        return;
    }
    strFirst = strTitle.Left(nDash);
    strRest = strTitle.Mid(nDash);
}

// For a caption from 23 to 341, a 1 pixel border and parts of 60 and 40, the start is 24 on the
// left, 24 + 217 / 2 = 132 centred and 241 on the right. A title too wide for the caption would
// start further left and is held at 24.
int TitleStart(const CRect& rectCaption, int cxFirst, int cxRest, int nAlign) {
    const int left = rectCaption.left + ::GetSystemMetrics(SM_CXBORDER);
    int x = left;
    if (nAlign == 1)
        x = left + (rectCaption.right - (cxFirst + cxRest) - left) / 2;
    else if (nAlign != 0)
        x = rectCaption.right - (cxFirst + cxRest);
    return std::max(x, left);
}

// Widths and colour steps are whole numbers. A width of 318 gives 59 bands of 5 pixels and a last
// one of 23; below 60 pixels the first 59 bands are empty and the last fills everything. A channel
// going from 0 to 128 steps by 2 and ends at 118.
std::vector<Band> GradientBands(const CRect& rect, COLORREF clrFrom, COLORREF clrTo) {
    const int kBands = 60;
    const int cxBand = rect.Width() / kBands;
    const int stepR = (GetRValue(clrTo) - GetRValue(clrFrom)) / (kBands - 1);
    const int stepG = (GetGValue(clrTo) - GetGValue(clrFrom)) / (kBands - 1);
    const int stepB = (GetBValue(clrTo) - GetBValue(clrFrom)) / (kBands - 1);
    std::vector<Band> bands;
    bands.reserve(kBands);
    int left = rect.left;
    for (int k = 0; k < kBands; ++k) {
        const int right = k == kBands - 1 ? rect.right : rect.left + (k + 1) * cxBand;
        const COLORREF colour =
            RGB(GetRValue(clrFrom) + k * stepR, GetGValue(clrFrom) + k * stepG, GetBValue(clrFrom) + k * stepB);
        bands.push_back({CRect(left, rect.top, right, rect.bottom), colour});
        left = right;
    }
    return bands;
}

namespace {

// Climbs from the foreground window to the last parent found and compares that with the frame, so
// the frame also counts as active while one of its descendants is in front. A disabled frame
// counts as inactive.
BOOL IsActiveFrame(CWnd* pFrame) {
    HWND hForeground = ::GetForegroundWindow();
    if (!hForeground || !pFrame->IsWindowEnabled()) return FALSE;
    HWND hTop = hForeground;
    for (HWND h = hForeground; h; h = KvGetParent(h)) hTop = h;
    return hTop == pFrame->m_hWnd;
}

// Paints the caption into a picture in memory and copies it onto the frame; false when no
// picture could be made. Every GDI object and DC is owned here and goes at the end.
bool PaintCaption(CWnd* pFrame, const CRect& rectCaption, BOOL bActive, int nAlign) {
    NONCLIENTMETRICSA ncm = {};
    // SystemParametersInfo needs the structure's size filled in before the call.
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    LOGFONTA lfPlain = ncm.lfCaptionFont;
    lfPlain.lfItalic = FALSE;
    CFont fontCaption, fontPlain;
    fontCaption.CreateFontIndirect(&ncm.lfCaptionFont);
    fontPlain.CreateFontIndirect(&lfPlain);

    CWindowDC dcWindow(pFrame);
    CDC dcMem;
    CBitmap picture;
    // Nothing has been selected into the memory DC yet, so leaving here needs no restoring.
    if (!dcMem.CreateCompatibleDC(&dcWindow) ||
        !picture.CreateCompatibleBitmap(&dcWindow, rectCaption.Width(), rectCaption.Height()))
        return false;
    // The old bitmap is put back at the end because picture is destroyed before dcMem, and GDI
    // does not delete a bitmap that is still selected into a DC.
    const HGDIOBJ hbmOld = ::SelectObject(dcMem, picture);
    CRect rect(0, 0, rectCaption.Width(), rectCaption.Height());
    if (bActive) {
        CRect rectBands(rect);
        ++rectBands.bottom;
        for (const Band& band : GradientBands(rectBands, RGB(0, 0, 0), ::GetSysColor(COLOR_ACTIVECAPTION))) {
            CBrush brush;
            brush.CreateSolidBrush(band.colour);
            ::FillRect(dcMem, &band.rect, brush);
        }
        ::SetTextColor(dcMem, ::GetSysColor(COLOR_CAPTIONTEXT));
    } else {
        ::FillRect(dcMem, &rect, ::GetSysColorBrush(COLOR_INACTIVECAPTION));
        ::SetTextColor(dcMem, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    }

    CString strTitle, strFirst, strRest;
    pFrame->GetWindowText(strTitle);
    SplitTitle(strTitle, strFirst, strRest);
    ::SetBkMode(dcMem, TRANSPARENT);
    // Each part is measured in the font it is drawn with; the widths fix both the start of the
    // title and the place where the second part follows the first.
    SIZE sizeFirst = {}, sizeRest = {};
    const HGDIOBJ hFontOld = ::SelectObject(dcMem, fontPlain);
    ::GetTextExtentPoint32A(dcMem, strFirst, strFirst.GetLength(), &sizeFirst);
    ::SelectObject(dcMem, fontCaption);
    ::GetTextExtentPoint32A(dcMem, strRest, strRest.GetLength(), &sizeRest);
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    CRect rectText(rect);
    // The picture has its origin at 0, 0, so the text is placed in picture coordinates and only
    // the final BitBlt moves it to the caption's place in the window.
    rectText.left = TitleStart(rect, sizeFirst.cx, sizeRest.cx, nAlign);
    ::SelectObject(dcMem, fontPlain);
    ::DrawTextA(dcMem, strFirst, strFirst.GetLength(), &rectText, nFormat);
    rectText.left += sizeFirst.cx;
    ::SelectObject(dcMem, fontCaption);
    ::DrawTextA(dcMem, strRest, strRest.GetLength(), &rectText, nFormat);
    ::SelectObject(dcMem, hFontOld);

    ::BitBlt(dcWindow, rectCaption.left, rectCaption.top, rectCaption.Width(), rectCaption.Height(), dcMem, 0, 0,
             SRCCOPY);
    ::SelectObject(dcMem, hbmOld);
    return true;
}

}  // namespace

// A caption without area is skipped and leaves the custom caption on, so painting resumes once the
// window is large enough. Only a failed picture switches it off.
void DrawCaption(CWnd* pFrame, int nAlign, BOOL bWin4, BOOL& bCustomCaption) {
    if (!bCustomCaption) return;
    const CRect rectCaption = CaptionRect(pFrame, bWin4);
    if (rectCaption.Width() <= 0 || rectCaption.Height() <= 0) return;
    if (PaintCaption(pFrame, rectCaption, IsActiveFrame(pFrame), nAlign)) return;
    // No memory picture: the system paints its own caption again.
    bCustomCaption = FALSE;
    // The 1 asks for the whole frame. The flag was cleared first, so this message goes past the
    // caption code to the default painting and does not come back here.
    pFrame->SendMessage(WM_NCPAINT, 1, 0);
}

// The style is read beforehand and written back whole, so a window that was hidden stays hidden
// afterwards.
LRESULT DefaultWithoutCaption(CWnd* pFrame, UINT message, WPARAM wParam, LPARAM lParam) {
    const LONG_PTR style = ::GetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
    const LRESULT result = pFrame->DefWindowProc(message, wParam, lParam);
    ::SetWindowLongPtrA(pFrame->m_hWnd, GWL_STYLE, style);
    return result;
}

// The update region is in screen coordinates, so the caption rectangle is moved by the window's
// corner: a left of 23 in a window at 100 becomes 123. Handles 0 and 1 are no real regions and
// mean the whole frame. A region that misses the caption is left entirely to the system.
LRESULT OnNcPaint(CWnd* pFrame, HRGN hRgn, int nAlign, BOOL bWin4, BOOL& bCustomCaption) {
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    CRect rectCaption = CaptionRect(pFrame, bWin4);
    rectCaption.OffsetRect(rectWindow.TopLeft());
    const bool bRealRegion = reinterpret_cast<UINT_PTR>(hRgn) > 1;
    if (bRealRegion && !::RectInRegion(hRgn, &rectCaption))
        return pFrame->DefWindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(hRgn), 0);
    // The system paints everything but the caption, which is ours.
    {
        CRgn rest, caption;
        rest.CreateRectRgnIndirect(&rectWindow);
        // The region is copied, so cutting out the caption does not alter the one that came with
        // the message.
        if (bRealRegion) ::CombineRgn(rest, hRgn, nullptr, RGN_COPY);
        caption.CreateRectRgnIndirect(&rectCaption);
        ::CombineRgn(rest, rest, caption, RGN_DIFF);
        pFrame->DefWindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(static_cast<HRGN>(rest)), 0);
    }
    DrawCaption(pFrame, nAlign, bWin4, bCustomCaption);
    return 0;
}

// An active child frame is given the same state and repainted first. The frame's own default
// handling then runs without painting a caption, and the WM_NCPAINT sent last comes back to
// OnNcPaint to draw it. TRUE lets the change of activation go ahead.
LRESULT OnNcActivate(CFrameWnd* pFrame, BOOL bActive) {
    if (!pFrame->IsWindowEnabled()) bActive = FALSE;
    CFrameWnd* pActive = pFrame->GetActiveFrame();
    if (pActive && pActive != pFrame && pActive->m_hWnd) {
        pActive->SendMessage(WM_NCACTIVATE, bActive);
        pActive->SendMessage(WM_NCPAINT, 1, 0);
    }
    DefaultWithoutCaption(pFrame, WM_NCACTIVATE, bActive, 0);
    pFrame->SendMessage(WM_NCPAINT, 1, 0);
    return TRUE;
}

// The default handling must store the new text first, because DrawCaption reads the title back
// from the window.
LRESULT OnSetText(CWnd* pFrame, LPARAM lParam, int nAlign, BOOL bWin4, BOOL& bCustomCaption) {
    DefaultWithoutCaption(pFrame, WM_SETTEXT, 0, lParam);
    DrawCaption(pFrame, nAlign, bWin4, bCustomCaption);
    return TRUE;
}

// The band is in screen coordinates and reaches an icon height plus the frame height down from the
// window's top. SendMessage returns only after the painting, so the local region lives long
// enough.
void RepaintCaption(CWnd* pFrame) {
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    CRect rectBand(rectWindow.left, rectWindow.top, rectWindow.right,
                   rectWindow.top + ::GetSystemMetrics(SM_CYICON) + ::GetSystemMetrics(SM_CYFRAME));
    CRgn band;
    band.CreateRectRgnIndirect(&rectBand);
    pFrame->SendMessage(WM_NCPAINT, reinterpret_cast<WPARAM>(static_cast<HRGN>(band)), 0);
}

BOOL OnCaptionMessage(CFrameWnd* pFrame, UINT message, WPARAM wParam, LPARAM lParam, int nAlign, BOOL bWin4,
                      BOOL& bCustomCaption, LRESULT& lResult) {
    switch (message) {
    case WM_NCPAINT:
        lResult = OnNcPaint(pFrame, reinterpret_cast<HRGN>(wParam), nAlign, bWin4, bCustomCaption);
        return TRUE;
    case WM_NCACTIVATE:
        lResult = OnNcActivate(pFrame, static_cast<BOOL>(wParam));
        return TRUE;
    case WM_SETTEXT:
        lResult = OnSetText(pFrame, lParam, nAlign, bWin4, bCustomCaption);
        return TRUE;
    // The caption is drawn before the press is handled, and FALSE lets the frame go on with its
    // usual moving, sizing or menu handling.
    case WM_NCLBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        DrawCaption(pFrame, nAlign, bWin4, bCustomCaption);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace dtk_caption
