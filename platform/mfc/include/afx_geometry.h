// CSize, CPoint and CRect: the Win32 SIZE, POINT and RECT with arithmetic. Each is the
// plain structure underneath, so a pointer to one can be passed wherever Win32 wants the
// structure.
#pragma once

#include <windows.h>

// Lets sizes, points and rectangles be combined with operators whose result type follows the
// meaning: a point less a point is a size, and a point moved by a size is a point. A point or size
// added to a rectangle moves it, while a rectangle pointer added to a rectangle is read as four
// margins and grows it. The classes add no fields or virtual functions, so the layout stays that
// of the Win32 structures. Operators returning a class not yet defined are declared inline and get
// their bodies at the end.
class CPoint;
class CRect;

class CSize : public tagSIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    CSize(SIZE initSize) { cx = initSize.cx; cy = initSize.cy; }
    // Explicit, so a point does not silently turn into a size where a SIZE is expected.
    explicit CSize(POINT initPt) { cx = initPt.x; cy = initPt.y; }
    // The low word is the width, the high word the height (as in the lParam of WM_SIZE).
    explicit CSize(DWORD dwSize) { cx = static_cast<short>(LOWORD(dwSize)); cy = static_cast<short>(HIWORD(dwSize)); }

    BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(SIZE size) const { return !(*this == size); }
    // The compound operators of these classes return nothing, so they can't be chained.
    void operator+=(SIZE size) { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; }

    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    // CPoint is only declared so far, so the body has to wait until the class is complete.
    inline CPoint operator+(POINT point) const;
    inline CPoint operator-(POINT point) const;
    inline CRect operator+(const RECT* lpRect) const;
    inline CRect operator-(const RECT* lpRect) const;
};

class CPoint : public tagPOINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT initPt) { x = initPt.x; y = initPt.y; }
    explicit CPoint(SIZE initSize) { x = initSize.cx; y = initSize.cy; }
    // Signed low and high words, as a point arrives in the lParam of a mouse message.
    explicit CPoint(DWORD dwPoint) { x = static_cast<short>(LOWORD(dwPoint)); y = static_cast<short>(HIWORD(dwPoint)); }

    void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }

    BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
    BOOL operator!=(POINT point) const { return !(*this == point); }
    void operator+=(SIZE size) { Offset(size); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    // The right operand's type decides the result: (10, 20) less CSize(3, 4) is the point (7, 16),
    // but less CPoint(3, 4) it is the size 7 by 16.
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // The difference of two points is the distance between them.
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    inline CRect operator+(const RECT* lpRect) const;
    inline CRect operator-(const RECT* lpRect) const;
};

// A rectangle whose right and bottom edges lie outside it, as everywhere in Win32.
class CRect : public tagRECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& srcRect) { ::CopyRect(this, &srcRect); }
    // The edges are not zeroed first, so the pointer must lead to a real rectangle.
    CRect(const RECT* lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    // The second argument's type picks the meaning: (10, 20) with size 30 by 40 gives 10, 20, 40,
    // 60, whereas the next constructor would take a point there as the far corner.
    CRect(POINT point, SIZE size) { left = point.x; top = point.y; right = left + size.cx; bottom = top + size.cy; }
    // The corners are stored as given; call NormalizeRect if they may arrive in the other order.
    CRect(POINT topLeft, POINT bottomRight) { left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y; }
    CRect(const CRect& srcRect) : tagRECT(srcRect) {}

    // No 1 is added because the right edge is outside: left 2 and right 5 cover columns 2, 3 and
    // 4. The result is negative when the edges are crossed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points stored in the rectangle itself, so they can be changed in place.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(this); }
    // A RECT is four LONGs in the order left, top, right, bottom, so read as two points its second
    // one starts at right.
    CPoint& BottomRight() { return *(reinterpret_cast<CPoint*>(this) + 1); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(this); }
    const CPoint& BottomRight() const { return *(reinterpret_cast<const CPoint*>(this) + 1); }
    // The sum comes before the division, so it must fit a LONG. Halves are cut toward zero: edges
    // 0 and 5 give 2, -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect go to Win32 without an ampersand. They also make a CRect
    // usable as a condition, which is true even for an empty rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty, which asks only for no width or no height: 5, 5, 5, 5 is empty
    // but not null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // The left and top edges count as inside, right and bottom do not. Crossed edges contain no
    // point, so normalize first.
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

    // The leading :: is needed here and in the other wrappers: without it the name would find the
    // member, which hides the Win32 function.
    void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    BOOL EqualRect(LPCRECT lpRect) const { return ::EqualRect(this, lpRect); }

    // Each side moves, so the width grows by twice x: 10, 10, 20, 20 inflated by 2, 3 becomes 8,
    // 7, 22, 23.
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // The rectangle passed is not a place but four margins, one for each side.
    void InflateRect(LPCRECT lpRect) { left -= lpRect->left; top -= lpRect->top; right += lpRect->right; bottom += lpRect->bottom; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT lpRect) { left += lpRect->left; top += lpRect->top; right -= lpRect->right; bottom -= lpRect->bottom; }
    // Nothing stops the edges from crossing: a width of 10 less 6 on the left and 6 on the right
    // becomes -2.
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    // Swaps the edges where needed so that left <= right and top <= bottom.
    void NormalizeRect() {
        // Each axis is put right by itself: 30, 5, 10, 15 becomes 10, 5, 30, 15 with top and
        // bottom untouched.
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }

    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // The old value of this object is overwritten, not combined. Without an overlap the result is
    // the zero rectangle and FALSE.
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::IntersectRect(this, lpRect1, lpRect2); }
    // An empty source is ignored, so the union is then the other rectangle.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::UnionRect(this, lpRect1, lpRect2); }
    // Cuts only where the second rectangle spans the first fully in one direction, as the result
    // must stay a rectangle: 0, 0, 10, 10 less 6, 0, 10, 10 is 0, 0, 6, 10, but less 6, 6, 10, 10
    // it is unchanged.
    BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) { return ::SubtractRect(this, lpRectSrc1, lpRectSrc2); }

    CRect& operator=(const RECT& srcRect) { ::CopyRect(this, &srcRect); return *this; }
    CRect& operator=(const CRect& srcRect) { ::CopyRect(this, &srcRect); return *this; }
    BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
    BOOL operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    // A CRect on the right converts to a pointer and lands here, so adding one grows this
    // rectangle by margins; it neither moves it nor forms a union.
    void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

    CRect operator+(POINT point) const { CRect r(*this); r.OffsetRect(point); return r; }
    CRect operator-(POINT point) const { CRect r(*this); r.OffsetRect(-point.x, -point.y); return r; }
    CRect operator+(SIZE size) const { CRect r(*this); r.OffsetRect(size); return r; }
    CRect operator-(SIZE size) const { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
    CRect operator+(LPCRECT lpRect) const { CRect r(*this); r.InflateRect(lpRect); return r; }
    CRect operator-(LPCRECT lpRect) const { CRect r(*this); r.DeflateRect(lpRect); return r; }
    // Rectangles that only touch share nothing: 0, 0, 10, 10 and 10, 0, 20, 10 give an empty
    // result.
    CRect operator&(const RECT& rect2) const { CRect r; ::IntersectRect(&r, this, &rect2); return r; }
    // Gives the bounding rectangle, gaps included: 0, 0, 10, 10 with 20, 20, 30, 30 is 0, 0, 30,
    // 30.
    CRect operator|(const RECT& rect2) const { CRect r; ::UnionRect(&r, this, &rect2); return r; }
};

inline CPoint CSize::operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
inline CPoint CSize::operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
// Copying the pointer's target into a CRect first selects the overload that moves: a size of 5 by
// 5 plus 0, 0, 10, 10 gives 5, 5, 15, 15, and the caller's rectangle stays as it was.
inline CRect CSize::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
// Despite the operand order, the size is taken from the rectangle: 5 by 5 with 20, 20, 30, 30
// gives 15, 15, 25, 25.
inline CRect CSize::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
inline CRect CPoint::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
inline CRect CPoint::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
