// Drag outlines: rectangles drawn by inversion with a brush, each call replacing the last.
#include "afxwin.h"

CBrush* PASCAL CDC::GetHalftoneBrush() {
    static CBrush* const pBrush = [] {
        WORD pattern[8];
        for (int i = 0; i < 8; ++i) pattern[i] = static_cast<WORD>(0x5555 << (i & 1));
        CBitmap bitmap;  // the brush keeps a copy
        CBrush* p = new CBrush;  // kept for the process's life
        if (bitmap.CreateBitmap(8, 8, 1, 1, pattern)) p->CreatePatternBrush(&bitmap);
        return p;
    }();
    return pBrush;
}

namespace {

// Makes the region the ring of lines size wide just inside rect; an empty region for a 0 x 0
// size.
void MakeOutlineRegion(CRgn& outline, LPCRECT lpRect, SIZE size) {
    outline.CreateRectRgnIndirect(lpRect);
    if (size.cx <= 0 && size.cy <= 0) {
        ::SetRectRgn(outline, 0, 0, 0, 0);
        return;
    }
    RECT inner = *lpRect;
    ::InflateRect(&inner, -size.cx, -size.cy);
    ::IntersectRect(&inner, &inner, lpRect);
    CRgn innerRegion;
    innerRegion.CreateRectRgnIndirect(&inner);
    ::CombineRgn(outline, outline, innerRegion, RGN_XOR);
}

void InvertRegion(HDC hDC, HRGN hRgn, HBRUSH hBrush) {
    RECT box;
    if (::GetRgnBox(hRgn, &box) == NULLREGION) return;
    ::SelectClipRgn(hDC, hRgn);
    HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
    ::PatBlt(hDC, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
    ::SelectObject(hDC, hOld);
    ::SelectClipRgn(hDC, nullptr);
}

}  // namespace

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
    if (!pBrush) pBrush = GetHalftoneBrush();
    if (!pBrushLast) pBrushLast = pBrush;
    CRgn outline, outlineLast;
    MakeOutlineRegion(outline, lpRect, size);
    if (lpRectLast)
        MakeOutlineRegion(outlineLast, lpRectLast, sizeLast);
    else
        outlineLast.CreateRectRgn(0, 0, 0, 0);
    if (pBrush->m_hObject == pBrushLast->m_hObject) {
        // One inversion of what changed: no flicker where the outline stays.
        ::CombineRgn(outline, outline, outlineLast, RGN_XOR);
        InvertRegion(m_hDC, outline, static_cast<HBRUSH>(pBrush->m_hObject));
    } else {
        InvertRegion(m_hDC, outlineLast, static_cast<HBRUSH>(pBrushLast->m_hObject));
        InvertRegion(m_hDC, outline, static_cast<HBRUSH>(pBrush->m_hObject));
    }
}
