// DTKStdBtn: the customisable toolbar's button, its press protocol and its drawing; the shared
// paint cache.
#include "dtk_std_btn.h"

#include <afx_dib.h>
#include <afx_resource_exception.h>

#include <algorithm>

#include "dtk_custom_tool_bar.h"

// Draws toolbar buttons that have no window of their own and keeps their state through a mouse
// press. A button sizes itself from its bar's images when attached, and the press methods then set
// and clear its pressed bit. Draw composes everything but a separator off screen at (0, 0) in the
// shared DTKPaintCache, adds the look its state bits call for and copies the result to its place
// in the bar. The cache's bitmaps still hold the previous button, so PrepareFace comes first and
// DrawFace fills the whole face before a later step reads it.
IMPLEMENT_DYNAMIC(DTKStdBtn, CObject)

namespace {

// Raster operations of the mask steps (S the mask: 1 over the image's background).
const DWORD kRopPatternWhereMaskClear = 0x00B8074A;  // S ? D : P
const DWORD kRopPatternWhereMaskSet = 0x00E20746;    // S ? P : D

// Paints the brush through the mask (m_dcMono, at maskOrigin) onto rect of pDC where the
// mask is clear (bWhereSet false) or set.
void BlitThroughMask(CDC* pDC, const CRect& rect, CDC& dcMono, CPoint maskOrigin, HBRUSH hBrush, bool bWhereSet) {
    // A monochrome source blitted to a colour context takes the target's text colour for 0 bits
    // and its background colour for 1 bits. Black and white make S all zeros or all ones in each
    // pixel, which the raster operations need to choose cleanly between brush and destination.
    HDC hdc = pDC->m_hDC;
    const COLORREF clrOldText = ::SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF clrOldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
    HGDIOBJ hOld = ::SelectObject(hdc, hBrush);
    ::BitBlt(hdc, rect.left, rect.top, rect.Width(), rect.Height(), dcMono.m_hDC, maskOrigin.x, maskOrigin.y,
             bWhereSet ? kRopPatternWhereMaskSet : kRopPatternWhereMaskClear);
    ::SelectObject(hdc, hOld);
    ::SetBkColor(hdc, clrOldBk);
    ::SetTextColor(hdc, clrOldText);
}

}  // namespace

// ---- Paint cache -------------------------------------------------------------------------------------

DTKPaintCache::DTKPaintCache() {
    if (!m_dcFace.CreateCompatibleDC(nullptr) || !m_dcMono.CreateCompatibleDC(nullptr) ||
        !m_dcImage.CreateCompatibleDC(nullptr))
        AfxThrowResourceException();
    RebuildBrushes();
}

DTKPaintCache::~DTKPaintCache() {
    // A bitmap still selected into a context cannot be deleted, and the members' own destructors
    // run after this body. The old handles are null until PrepareFace has selected something.
    if (m_hOldFace) ::SelectObject(m_dcFace.m_hDC, m_hOldFace);
    if (m_hOldMono) ::SelectObject(m_dcMono.m_hDC, m_hOldMono);
}

void DTKPaintCache::RebuildBrushes() {
    // Alternate pixels of face and highlight: the checked look's background.
    const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP hbmPattern = ::CreateBitmap(8, 8, 1, 1, pattern);
    if (!hbmPattern) AfxThrowResourceException();
    // A two-colour pattern takes the context's text and background colours when it paints;
    // a colour pattern is made so that it always shows face and highlight.
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdcPattern = ::CreateCompatibleDC(hdcScreen);
    HDC hdcSource = ::CreateCompatibleDC(hdcScreen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the two colours.
    HBITMAP hbmColour = ::CreateCompatibleBitmap(hdcScreen, 8, 8);
    ::ReleaseDC(nullptr, hdcScreen);
    BOOL bOk = hdcPattern && hdcSource && hbmColour;
    if (bOk) {
        // Bits of 0 become the face colour and bits of 1 the highlight. Row 0 is 0x55, binary
        // 01010101, so it starts with face; row 1 is 0xAA and starts with highlight, which gives
        // the checkerboard.
        HGDIOBJ hOldColour = ::SelectObject(hdcPattern, hbmColour);
        HGDIOBJ hOldSource = ::SelectObject(hdcSource, hbmPattern);
        ::SetTextColor(hdcPattern, ::GetSysColor(COLOR_BTNFACE));
        ::SetBkColor(hdcPattern, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::BitBlt(hdcPattern, 0, 0, 8, 8, hdcSource, 0, 0, SRCCOPY);
        ::SelectObject(hdcSource, hOldSource);
        ::SelectObject(hdcPattern, hOldColour);
    }
    if (hdcPattern) ::DeleteDC(hdcPattern);
    if (hdcSource) ::DeleteDC(hdcSource);
    ::DeleteObject(hbmPattern);
    HBRUSH hBrush = bOk ? ::CreatePatternBrush(hbmColour) : nullptr;
    if (hbmColour) ::DeleteObject(hbmColour);
    // Thrown only after the temporary objects are gone and before m_brChecked is touched, so a
    // failure leaves the former brush in use.
    if (!hBrush) AfxThrowResourceException();
    m_brChecked.DeleteObject();
    m_brChecked.Attach(hBrush);
}

void DTKPaintCache::PrepareFace(CDC* pScreenDC, CSize size) {
    // The bitmaps only grow, each dimension by itself: with 23 x 22 held, a request for 30 x 20
    // makes 30 x 22, and a later one for 23 x 22 returns here.
    if (size.cx <= m_sizeFace.cx && size.cy <= m_sizeFace.cy && m_bmFace.m_hObject) return;
    const CSize sizeNew(std::max(size.cx, m_sizeFace.cx), std::max(size.cy, m_sizeFace.cy));
    // The original bitmaps go back into the contexts first, because DeleteObject fails on a bitmap
    // that is still selected.
    if (m_hOldFace) ::SelectObject(m_dcFace.m_hDC, m_hOldFace);
    if (m_hOldMono) ::SelectObject(m_dcMono.m_hDC, m_hOldMono);
    m_hOldFace = m_hOldMono = nullptr;
    m_bmFace.DeleteObject();
    m_bmMono.DeleteObject();
    // The colour format comes from pScreenDC; m_dcFace has its initial monochrome bitmap selected
    // at this point and would yield another monochrome one.
    if (!m_bmFace.Attach(::CreateCompatibleBitmap(pScreenDC->m_hDC, sizeNew.cx, sizeNew.cy)) ||
        !m_bmMono.Attach(::CreateBitmap(sizeNew.cx, sizeNew.cy, 1, 1, nullptr)))
        AfxThrowResourceException();
    m_hOldFace = ::SelectObject(m_dcFace.m_hDC, m_bmFace.m_hObject);
    m_hOldMono = ::SelectObject(m_dcMono.m_hDC, m_bmMono.m_hObject);
    m_sizeFace = sizeNew;
}

// ---- The button ------------------------------------------------------------------------------------

void DTKStdBtn::SetPos(int x, int y) {
    // Only the position is stored. Neither the old nor the new place is invalidated here.
    m_x = x;
    m_y = y;
}

void DTKStdBtn::Invalidate(BOOL bErase) {
    if (!m_pBar || !m_pBar->m_hWnd) return;
    const CRect rect = GetRect();
    ::InvalidateRect(m_pBar->m_hWnd, &rect, bErase);
}

void DTKStdBtn::Attach(DTKCustomToolBar* pBar, void*) {
    m_pBar = pBar;
    ImagesChanged();
}

void DTKStdBtn::ImagesChanged() {
    if (!m_pBar) return;
    const CSize image = m_pBar->m_sizeImage;
    // With 16 x 15 images a button is 23 x 22 and a separator (16 + 8) / 3 = 8 wide.
    m_cx = IsSeparator() ? (image.cx + 8) / 3 : image.cx + 7;
    m_cy = image.cy + 7;
    // The bar's widest-button figure is only ever raised here; going to smaller images does not
    // lower it.
    m_pBar->m_nMaxBtnWidth = std::max(m_pBar->m_nMaxBtnWidth, m_cx);
}

BOOL DTKStdBtn::BtnPressDown(CPoint) {
    if (m_nStyle & DTKBS_DISABLED) return FALSE;
    m_nStyle |= DTKBS_PRESSED;
    return TRUE;
}

void DTKStdBtn::BtnPressMouseMove(CPoint point) {
    // Dragging off the button lifts it and dragging back presses it again, so the look shows
    // whether a release would count.
    if (HitTest(point))
        m_nStyle |= DTKBS_PRESSED;
    else
        m_nStyle &= ~DTKBS_PRESSED;
}

void DTKStdBtn::BtnPressCancel() { m_nStyle &= ~DTKBS_PRESSED; }

UINT DTKStdBtn::BtnPressUp(CPoint point) {
    m_nStyle &= ~DTKBS_PRESSED;
    // A release outside the button is a cancelled click: no command and no toggle.
    if (!HitTest(point)) return 0;
    if ((m_nStyle & DTKBS_CHECKSTYLE) && !(m_nStyle & DTKBS_DISABLED)) {
        const BOOL bChecked = (m_nStyle & DTKBS_CHECKED) != 0;
        // The new state is worked out once, from this button, and sent as bits to set and clear,
        // so buttons of the same id end up alike even if they differed before. A checked button
        // gets set 0 and clear CHECKED | INDETERMINATE; an unchecked or indeterminate one becomes
        // checked.
        DTKBtnStateChange change = {bChecked ? 0u : DTKBS_CHECKED, (bChecked ? DTKBS_CHECKED : 0u) | DTKBS_INDETERMINATE};
        if (m_pBar)
            m_pBar->SendRequestToButtons(m_nID, DTK_BTNREQ_SETSTATE, &change);
        else
            HandleRequest(DTK_BTNREQ_SETSTATE, &change);
    }
    return m_nID;
}

void DTKStdBtn::BarStyleChanged(DWORD) {}

INT_PTR DTKStdBtn::OnToolHitTest(CPoint, TOOLINFO* pTI) const {
    // The point is not tested: the caller has already picked the button. The tool is reported on
    // the bar's window, with the command id as both tool id and hit code.
    if (pTI) {
        pTI->uFlags = 0;
        pTI->hwnd = m_pBar ? m_pBar->m_hWnd : nullptr;
        pTI->uId = m_nID;
        pTI->rect = GetRect();
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return static_cast<INT_PTR>(m_nID);
}

void DTKStdBtn::HandleRequest(UINT nCode, void* pData) {
    if (nCode != DTK_BTNREQ_SETSTATE || !pData) return;
    const auto* pChange = static_cast<const DTKBtnStateChange*>(pData);
    // Clearing comes before setting, so a bit named in both masks ends up set.
    m_nStyle = (m_nStyle & ~pChange->dwClear) | pChange->dwSet;
    Invalidate(FALSE);
}

void DTKStdBtn::GetBtnInfo(BYTE* pnLength, BYTE** ppData) {
    if (pnLength) *pnLength = 0;
    if (ppData) *ppData = nullptr;
}

void DTKStdBtn::SetBtnInfo(BYTE, const BYTE*) {}

// ---- Drawing ------------------------------------------------------------------------------------------

CPoint DTKStdBtn::ImageOffset() const {
    const CSize image = m_pBar ? m_pBar->m_sizeImage : CSize(16, 15);
    // A 16 x 15 image in a 23 x 22 button lies at (3, 3), or at (4, 4) when pressed or checked.
    CPoint pt((m_cx - image.cx) / 2, (m_cy - image.cy) / 2);
    if (m_nStyle & (DTKBS_PRESSED | DTKBS_CHECKED)) pt += CPoint(1, 1);
    return pt;
}

void DTKStdBtn::BuildMask(DTKPaintCache* pCache, const CRect& rect, BOOL bHighlightToo) {
    // Pixels of the face colour (and of the highlight colour) turn into 1, the rest into 0.
    HDC hdcMono = pCache->m_dcMono.m_hDC;
    // The mask uses the same coordinates as the face. It starts as all ones, so whatever lies
    // outside rect counts as background.
    HDC hdcFace = pCache->m_dcFace.m_hDC;
    ::PatBlt(hdcMono, 0, 0, m_cx, m_cy, WHITENESS);
    // A blit from colour to monochrome writes 1 where the source pixel equals the source context's
    // background colour, so the colour to look for is set on m_dcFace.
    const COLORREF clrOld = ::SetBkColor(hdcFace, ::GetSysColor(COLOR_BTNFACE));
    ::BitBlt(hdcMono, rect.left, rect.top, rect.Width(), rect.Height(), hdcFace, rect.left, rect.top, SRCCOPY);
    // The second match is ORed in and keeps the first. It suits the silhouettes of the disabled
    // and indeterminate looks; the checked and transparent ones pass FALSE, so that highlight
    // pixels stay part of the image.
    if (bHighlightToo) {
        ::SetBkColor(hdcFace, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::BitBlt(hdcMono, rect.left, rect.top, rect.Width(), rect.Height(), hdcFace, rect.left, rect.top, SRCPAINT);
    }
    ::SetBkColor(hdcFace, clrOld);
}

void DTKStdBtn::DrawFace(CDC* pDC, DTKPaintCache* pCache, const CRect& rect) {
    const DWORD dwExStyle = m_pBar ? m_pBar->GetExBarStyle() : 0;
    const BOOL bFlat = (dwExStyle & EXBS_FLATBORDERS) != 0;
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The sunken edge wins over the others. A flat button at rest gets no edge at all and shows
    // one only while hot.
    if (m_nStyle & (DTKBS_PRESSED | DTKBS_CHECKED)) {
        pDC->Draw3dRect(&rect, clrShadow, clrHighlight);
    } else if (!bFlat) {
        // The raised look: a highlight and a dark outer edge, the shadow inside it.
        pDC->Draw3dRect(&rect, clrHighlight, ::GetSysColor(COLOR_BTNTEXT));
        CRect rectInner(rect);
        rectInner.DeflateRect(1, 1);
        pDC->Draw3dRect(&rectInner, ::GetSysColor(COLOR_BTNFACE), clrShadow);
    } else if (m_nStyle & DTKBS_HOT) {
        pDC->Draw3dRect(&rect, clrHighlight, clrShadow);
    }
    HBITMAP hbm = m_pBar ? m_pBar->m_hBitmap : nullptr;
    // The strip holds the images side by side: with 16-pixel images, number 3 starts at x = 48. A
    // negative number leaves the face without a picture.
    if (hbm && m_nImage >= 0) {
        const CSize image = m_pBar->m_sizeImage;
        const CPoint pt = rect.TopLeft() + ImageOffset();
        HGDIOBJ hOld = ::SelectObject(pCache->m_dcImage.m_hDC, hbm);
        ::BitBlt(pDC->m_hDC, pt.x, pt.y, image.cx, image.cy, pCache->m_dcImage.m_hDC, m_nImage * image.cx, 0, SRCCOPY);
        ::SelectObject(pCache->m_dcImage.m_hDC, hOld);
    }
}

void DTKStdBtn::DrawDisabled(DTKPaintCache* pCache, const CRect& rect) {
    // Embossed: the image's shape in the highlight colour one pixel down and right, then in the
    // shadow colour in place, over a plain face.
    const CSize image = m_pBar ? m_pBar->m_sizeImage : CSize(0, 0);
    const CRect rectImage(rect.TopLeft() + ImageOffset(), image);
    // The mask has to be taken before the fill below wipes the image it is made from.
    BuildMask(pCache, rectImage, TRUE);
    CDC& dc = pCache->m_dcFace;
    dc.FillSolidRect(&rectImage, ::GetSysColor(COLOR_BTNFACE));
    CBrush brHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush brShadow(::GetSysColor(COLOR_BTNSHADOW));
    CRect rectRaised(rectImage);
    rectRaised.OffsetRect(1, 1);
    // Both passes read the mask from the same origin; only the target moves. The highlight goes
    // first so that the shadow covers it where the two overlap.
    BlitThroughMask(&dc, rectRaised, pCache->m_dcMono, rectImage.TopLeft(), static_cast<HBRUSH>(brHighlight.m_hObject),
                    false);
    BlitThroughMask(&dc, rectImage, pCache->m_dcMono, rectImage.TopLeft(), static_cast<HBRUSH>(brShadow.m_hObject), false);
}

void DTKStdBtn::DrawChecked(DTKPaintCache* pCache, const CRect& rect) {
    // The face inside the frame becomes the face and highlight pattern; the image stays.
    CRect rectInside(rect);
    // One pixel in, so the sunken edge drawn by DrawFace survives the pattern.
    rectInside.DeflateRect(1, 1);
    BuildMask(pCache, rectInside, FALSE);
    BlitThroughMask(&pCache->m_dcFace, rectInside, pCache->m_dcMono, rectInside.TopLeft(),
                    static_cast<HBRUSH>(pCache->m_brChecked.m_hObject), true);
}

void DTKStdBtn::DrawIndeterminate(DTKPaintCache* pCache, const CRect& rect) {
    // The image's shape in the shadow colour: neither on nor off.
    const CSize image = m_pBar ? m_pBar->m_sizeImage : CSize(0, 0);
    const CRect rectImage(rect.TopLeft() + ImageOffset(), image);
    // As in DrawDisabled, the mask is taken before the face is cleared, but only the shadow pass
    // follows.
    BuildMask(pCache, rectImage, TRUE);
    CDC& dc = pCache->m_dcFace;
    dc.FillSolidRect(&rectImage, ::GetSysColor(COLOR_BTNFACE));
    CBrush brShadow(::GetSysColor(COLOR_BTNSHADOW));
    BlitThroughMask(&dc, rectImage, pCache->m_dcMono, rectImage.TopLeft(), static_cast<HBRUSH>(brShadow.m_hObject), false);
}

void DTKStdBtn::DrawSelected(CDC* pDC, const CRect& rect) {
    pDC->DrawDragRect(&rect, CSize(3, 3), nullptr, CSize(0, 0));
}

void DTKStdBtn::DrawSeparator(CDC* pDC) {
    const DWORD dwExStyle = m_pBar ? m_pBar->GetExBarStyle() : 0;
    // Only flat bars show a line, and a separator where the row wraps shows none.
    if (!(dwExStyle & EXBS_FLATBORDERS) || (m_nStyle & DTKBS_WRAP)) return;
    const CRect rect = GetRect();
    if (!(dwExStyle & EXBS_TRANSPARENT)) pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // For 16-pixel images this is 24 / 3 / 2 = 4, the middle of the 8-pixel separator: shadow at
    // left + 3, highlight at left + 4.
    const int x = rect.left + ((m_pBar ? m_pBar->m_sizeImage.cx : 16) + 8) / 3 / 2;
    pDC->FillSolidRect(x - 1, rect.top, 1, rect.Height(), ::GetSysColor(COLOR_BTNSHADOW));
    pDC->FillSolidRect(x, rect.top, 1, rect.Height(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void DTKStdBtn::Draw(CDC* pDC, DTKPaintCache* pCache) {
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    CRect rectButton = GetRect();
    CRect rectBoth;
    if (!rectBoth.IntersectRect(&rectClip, &rectButton)) return;
    // Separators are drawn straight onto pDC, which is why they are dealt with before the cache is
    // required.
    if (IsSeparator()) {
        DrawSeparator(pDC);
        return;
    }
    if (!pCache) return;
    pCache->PrepareFace(pDC, CSize(m_cx, m_cy));
    const CRect rect(0, 0, m_cx, m_cy);
    DrawFace(&pCache->m_dcFace, pCache, rect);
    // While pressed, a button shows just its sunken face. Otherwise one look applies, disabled
    // before checked before indeterminate.
    if (!(m_nStyle & DTKBS_PRESSED)) {
        if (m_nStyle & DTKBS_DISABLED)
            DrawDisabled(pCache, rect);
        else if (m_nStyle & DTKBS_CHECKED)
            DrawChecked(pCache, rect);
        else if (m_nStyle & DTKBS_INDETERMINATE)
            DrawIndeterminate(pCache, rect);
    }
    if (m_nStyle & DTKBS_SELECTED) DrawSelected(&pCache->m_dcFace, rect);
    const DWORD dwExStyle = m_pBar ? m_pBar->GetExBarStyle() : 0;
    // Transparency is for a flat button at rest; the states listed here need their face or frame
    // and are copied whole.
    const bool bTransparent = (dwExStyle & EXBS_FLATBORDERS) && (dwExStyle & EXBS_TRANSPARENT) &&
                              !(m_nStyle & (DTKBS_PRESSED | DTKBS_CHECKED | DTKBS_HOT | DTKBS_SELECTED));
    if (bTransparent) {
        // Only the image's own pixels reach the bar: its background shows through.
        BuildMask(pCache, rect, FALSE);
        HDC hdc = pDC->m_hDC;
        HDC hdcFace = pCache->m_dcFace.m_hDC;
        // XOR, AND with the mask, XOR again: where the mask is 1 the bar's pixel D becomes D ^ F ^
        // F = D, and where it is 0 it becomes 0 ^ F = F, the face's pixel. Black and white are
        // needed for the mask to expand to all zeros or all ones.
        const COLORREF clrOldText = ::SetTextColor(hdc, RGB(0, 0, 0));
        const COLORREF clrOldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
        ::BitBlt(hdc, m_x, m_y, m_cx, m_cy, hdcFace, 0, 0, SRCINVERT);
        ::BitBlt(hdc, m_x, m_y, m_cx, m_cy, pCache->m_dcMono.m_hDC, 0, 0, SRCAND);
        ::BitBlt(hdc, m_x, m_y, m_cx, m_cy, hdcFace, 0, 0, SRCINVERT);
        ::SetBkColor(hdc, clrOldBk);
        ::SetTextColor(hdc, clrOldText);
        return;
    }
    ::BitBlt(pDC->m_hDC, m_x, m_y, m_cx, m_cy, pCache->m_dcFace.m_hDC, 0, 0, SRCCOPY);
}
