// Drag outlines: rectangles drawn by inversion with a brush, each call replacing the last.
#include "afxwin.h"

CBrush* PASCAL CDC::GetHalftoneBrush() {
    static CBrush* const pBrush = [] {
        WORD pattern[8];
        for (int i = 0; i < 8; ++i) pattern[i] = static_cast<WORD>(0x5555 << (i & 1));
        HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
        CBrush* p = new CBrush;  // kept for the process's life
        if (hBitmap) {
            p->Attach(::CreatePatternBrush(hBitmap));
            ::DeleteObject(hBitmap);
        }
        return p;
    }();
    return pBrush;
}

namespace {

// The ring of lines size wide just inside rect; an empty region for a 0 x 0 size.
HRGN OutlineRegion(LPCRECT lpRect, SIZE size) {
    HRGN hOuter = ::CreateRectRgnIndirect(lpRect);
    if (size.cx <= 0 && size.cy <= 0) {
        ::SetRectRgn(hOuter, 0, 0, 0, 0);
        return hOuter;
    }
    RECT inner = *lpRect;
    ::InflateRect(&inner, -size.cx, -size.cy);
    ::IntersectRect(&inner, &inner, lpRect);
    HRGN hInner = ::CreateRectRgnIndirect(&inner);
    ::CombineRgn(hOuter, hOuter, hInner, RGN_XOR);
    ::DeleteObject(hInner);
    return hOuter;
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
    HRGN hNew = OutlineRegion(lpRect, size);
    HRGN hLast = lpRectLast ? OutlineRegion(lpRectLast, sizeLast) : ::CreateRectRgn(0, 0, 0, 0);
    if (pBrush->m_hObject == pBrushLast->m_hObject) {
        // One inversion of what changed: no flicker where the outline stays.
        ::CombineRgn(hNew, hNew, hLast, RGN_XOR);
        InvertRegion(m_hDC, hNew, static_cast<HBRUSH>(pBrush->m_hObject));
    } else {
        InvertRegion(m_hDC, hLast, static_cast<HBRUSH>(pBrushLast->m_hObject));
        InvertRegion(m_hDC, hNew, static_cast<HBRUSH>(pBrush->m_hObject));
    }
    ::DeleteObject(hNew);
    ::DeleteObject(hLast);
}
