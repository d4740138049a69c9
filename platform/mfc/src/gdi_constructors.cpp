// The GDI wrappers' constructors that make their object at once: failure is an exception.
#include "afxwin.h"
#include "afx_resource_exception.h"

namespace {

void ThrowUnlessMade(BOOL bMade) {
    if (!bMade) AfxThrowResourceException();
}

}  // namespace

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { ThrowUnlessMade(CreatePen(nPenStyle, nWidth, crColor)); }
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    ThrowUnlessMade(CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
}
CBrush::CBrush(COLORREF crColor) { ThrowUnlessMade(CreateSolidBrush(crColor)); }
CBrush::CBrush(int nIndex, COLORREF crColor) { ThrowUnlessMade(CreateHatchBrush(nIndex, crColor)); }
CBrush::CBrush(CBitmap* pBitmap) { ThrowUnlessMade(CreatePatternBrush(pBitmap)); }
