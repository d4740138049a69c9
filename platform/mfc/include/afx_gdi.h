// Wrappers of the GDI drawing objects. An object owns its handle and deletes it when it is
// destroyed; FromHandle gives a temporary object (of the class matching the handle's kind)
// for a handle no wrapper owns, deleted at the calling thread's next idle time.
#pragma once

#include "afx_object.h"
#include "afx_geometry.h"
#include "afx_string.h"

// Puts one GDI handle behind a common base and gives each kind of drawing object a derived class
// with the calls that make, change and query that kind. A default-built object holds no handle; a
// Create or Load call or Attach is meant to supply one, while pens and brushes can also be built
// in one step. The derived classes add no data: their typed conversions read the base's handle,
// and their FromHandle and structure getters go through the base's methods.
class CGdiObject;
class CDC;
HGDIOBJ AFXAPI AfxGetSafeHandle(const CGdiObject* pObject);

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    // Null while the object holds nothing, which is also the state after default construction.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;

    // Reads the member directly, so unlike GetSafeHandle it needs a real object behind the
    // pointer.
    operator HGDIOBJ() const { return m_hObject; }
    // Also callable through a null pointer (yielding null).
    HGDIOBJ GetSafeHandle() const { return AfxGetSafeHandle(this); }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    // Pointers got from FromHandle dangle after this, so keep the handle and not the wrapper.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();

    // GDI won't delete a pen or brush still selected into a device context; select the previous
    // object back first.
    BOOL DeleteObject();
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject();
    // windows.h defines GetObject, CreateFont and LoadBitmap as macros, so these members really
    // carry the A or W name; callers must have windows.h in effect too.
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    // Compares handles, not contents: two pens made alike are unequal, while two objects without a
    // handle are equal.
    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // These constructors throw CResourceException when the pen cannot be made.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    // The nStyleCount lengths at lpStyle are the dashes and gaps of a PS_USERSTYLE pen; other
    // styles take the defaults.
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);

    // The cast is unchecked: it is right only because the base picks the wrapper class by the
    // handle's kind, so hPen must really be a pen. The other FromHandle methods rest on the same
    // rule.
    static CPen* PASCAL FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // These constructors throw CResourceException when the brush cannot be made.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);   // hatched
    // A literal 0 is ambiguous between this and the colour constructor; RGB(0, 0, 0) has type
    // COLORREF and picks the colour.
    explicit CBrush(CBitmap* pBitmap);      // pattern

    static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // nIndex is a COLOR_ constant such as COLOR_WINDOW, not a colour value.
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // As in LOGFONT, a negative nHeight asks for a character height and a positive one for a cell
    // height, which includes internal leading.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, converted with pDC's (or the screen's) resolution.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // Here lfHeight counts tenths of a point: 120 is 12 points, or 120 * 96 / 720 = 16 pixels at
    // 96 dpi.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    // MAKEINTRESOURCE keeps only the low 16 bits, so 0x10065 would look up resource 0x65.
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadOEMBitmap(UINT nIDBitmap);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    // A new memory DC holds a monochrome bitmap, so pass a window or screen DC to get a colour
    // one.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    // These dimensions are in tenths of a millimetre and are only a note kept with the bitmap; its
    // pixel size stays as created.
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* PASCAL FromHandle(HPALETTE hPalette) { return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette)); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }

    BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
    BOOL CreateHalftonePalette(CDC* pDC);
    int GetEntryCount();
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const;
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors);
    // Changes only entries that were created with the PC_RESERVED flag.
    void AnimatePalette(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors);
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
    BOOL ResizePalette(UINT nNumEntries);
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }

    // The right and bottom edges stay outside: 0, 0, 10, 10 contains (9, 9) but not (10, 10).
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);
    // x3 and y3 are the width and height of the ellipse that rounds the corners, not a third
    // point.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    // Reshapes a region that already exists; it does not make one, so a Create call must come
    // first.
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    // Both return the kind of region (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
    // The destination must already hold a region, even an empty one, because GDI replaces its
    // contents rather than making a new handle.
    int CopyRgn(CRgn* pRgnSrc);
    // Compares shapes, where the inherited operator== compares handles.
    BOOL EqualRgn(CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    // TRUE as soon as some part of the rectangle overlaps the region, not only when it lies wholly
    // inside.
    BOOL RectInRegion(LPCRECT lpRect) const;
};
