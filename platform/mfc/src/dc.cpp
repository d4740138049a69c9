// CDC: the device context wrapper and its drawing operations.
#include "thread_state.h"

// Wraps a GDI device context and forwards drawing calls to it. An object holds two handles: m_hDC
// takes the output and the changes of state, while m_hAttribDC answers most questions about state;
// Attach sets both to the same context. Attach also enters the object in a per-thread map from
// handle to object, which FromHandle consults and Detach clears again. Creation goes through
// Attach and deletion through Detach, so map and members change together. Calls that replace a
// setting or a selected object mostly return the former one, which the caller keeps to put it
// back.
IMPLEMENT_DYNCREATE(CDC, CObject)

HDC AFXAPI AfxGetSafeHdc(const CDC* pDC) { return pDC ? pDC->m_hDC : nullptr; }

// Deletes a context that is still attached. CClientDC and its like call Detach in their own
// destructors, which run first, so m_hDC is null by now and their handle goes to ReleaseDC or
// EndPaint, not to DeleteDC.
CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// The map belongs to the calling thread, so an object attached on one thread is not found from
// another.
CDC* PASCAL CDC::FromHandle(HDC hDC) { return KvGetThreadState()->dcs.FromHandle(hDC); }
void PASCAL CDC::DeleteTempMap() { KvGetThreadState()->dcs.DeleteTemporaries(); }

BOOL CDC::Attach(HDC hDC) {
    // An object holds one context at a time: a second Attach fails until Detach has run. The null
    // test lets the creating functions pass a failed handle straight in and return FALSE.
    if (!hDC || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    KvGetThreadState()->dcs.SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach() {
    HDC hDC = m_hDC;
    if (hDC) {
        // Peek may give no state, in which case there is no map entry to remove and only the
        // members are cleared.
        if (KvThreadState* state = KvPeekThreadState()) state->dcs.RemovePermanent(hDC, this);
    }
    // With both handles null the destructor has nothing to delete; ownership has passed to the
    // caller.
    m_hDC = m_hAttribDC = nullptr;
    return hDC;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}
// A null source handle gives a memory context compatible with the screen. The new context starts
// with a 1 x 1 monochrome bitmap, so select a bitmap of the wanted size before drawing.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach runs as the argument, before the system call: the map has dropped the handle by the
    // time the system frees it and may give the same value out again.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// A positive number is one that SaveDC returned; a negative one counts back, -1 being the latest
// save. States saved after the restored one are discarded.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

namespace {

// Gives back what was selected before. A caller must select that again before deleting its own
// object, since GDI objects should not be deleted while selected.
HGDIOBJ Select(HDC hDC, const CGdiObject* pObject) { return ::SelectObject(hDC, pObject->GetSafeHandle()); }

}  // namespace

// The cast relies on GDI replacing like with like: selecting a pen returns the previous pen. The
// brush, font and bitmap versions rest on the same rule.
CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(CGdiObject::FromHandle(Select(m_hDC, pPen))); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(Select(m_hDC, pBrush)));
}
CFont* CDC::SelectObject(CFont* pFont) { return static_cast<CFont*>(CGdiObject::FromHandle(Select(m_hDC, pFont))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(Select(m_hDC, pBitmap)));
}
// The system selects a copy of the region, so pRgn can be changed or deleted afterwards.
int CDC::SelectObject(CRgn* pRgn) {
    // For a region the system returns the kind of the new clipping region, not an object.
    return static_cast<int>(reinterpret_cast<INT_PTR>(Select(m_hDC, pRgn)));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(Select(m_hDC, pObject)); }
CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
// Palettes need this call because SelectObject does not accept them. The colours take effect only
// once RealizePalette has run.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(pPalette->GetSafeHandle()), bForceBackground));
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// From here on the getters read m_hAttribDC and the setters write m_hDC. They agree while both
// name the same context, as they do after Attach.
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }

CPoint CDC::GetViewportOrg() const {
    // Zeroed first, so a failed call returns (0, 0) rather than stray values; the other functions
    // returning a point or size do the same.
    POINT point = {};
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}
// Returns the previous origin, ready to be passed back in to restore it.
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT point = {};
    ::SetViewportOrgEx(m_hDC, x, y, &point);
    return point;
}
// The offsets are in device units here, but in logical units in OffsetWindowOrg.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    POINT point = {};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
    return point;
}
CPoint CDC::GetWindowOrg() const {
    POINT point = {};
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return point;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT point = {};
    ::SetWindowOrgEx(m_hDC, x, y, &point);
    return point;
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    POINT point = {};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &point);
    return point;
}
CSize CDC::GetViewportExt() const {
    SIZE size = {};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}
// Extents can be changed only in the MM_ISOTROPIC and MM_ANISOTROPIC mapping modes; in the others
// the call has no effect. In MM_ISOTROPIC set the window extent first, because the system adjusts
// the viewport extent to fit it.
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE size = {};
    ::SetViewportExtEx(m_hDC, cx, cy, &size);
    return size;
}
CSize CDC::GetWindowExt() const {
    SIZE size = {};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE size = {};
    ::SetWindowExtEx(m_hDC, cx, cy, &size);
    return size;
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT is laid out as two POINTs, left-top and right-bottom, so it converts as an array of 2.
// Where the mapping mode turns the y axis round, top can end up greater than bottom.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
// A null region handle removes the clipping. Otherwise the system keeps a copy, and the caller
// still owns pRgn.
int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(pRgn->GetSafeHandle())); }
// A null region handle is accepted only with RGN_COPY, which then restores the default clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(pRgn->GetSafeHandle()), nMode);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT lpRect) {
    return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT lpRect) {
    return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CPoint CDC::GetCurrentPosition() const {
    POINT point = {};
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return point;
}
CPoint CDC::MoveTo(int x, int y) {
    POINT point = {};
    ::MoveToEx(m_hDC, x, y, &point);
    return point;
}
// Draws up to, but not including, the end point, then makes that point the current position.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

// The background colour is put back afterwards, so the caller's later text output is not affected.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    // ExtTextOut with an opaque rectangle fills without making a brush.
    COLORREF clrOld = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, clrOld);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // A negative cx or cy puts the far edge before the near one; Draw3dRect uses this to reach
    // back from an edge.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // Turns edges into a size: left 5 and right 15 become x 5 and cx 10.
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // For a 10 x 10 box at (0, 0) the top line covers columns 0 to 8 and the left line rows 0 to
    // 8.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // Width -1 from column 10 means column 9, over the full height; the bottom line takes row 9
    // likewise. The top right and bottom left corners therefore get clrBottomRight.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
// Drawn by XOR, so a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

// Returns CLR_INVALID for a point outside the clipping region.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
}
// The image is mirrored along an axis when the source and destination sizes there have different
// signs.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
// With nCount -1 the string must end in a null. DT_CALCRECT draws nothing and writes the needed
// size into lpRect.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return size;
}
// Measures with the font of the output context, whereas GetTextExtent uses the attribute
// context's.
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return size;
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsA(m_hAttribDC, lpMetrics); }
// nCount is the buffer's size including the terminator; a longer name is cut.
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFaceA(m_hDC, nCount, lpszFacename); }
