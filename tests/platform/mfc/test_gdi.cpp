// Device contexts and GDI objects: ownership of handles, selection with temporary objects of
// the right class, and drawing checked pixel by pixel on a memory bitmap.
#include <gtest/gtest.h>
#include "afx_resource_exception.h"
#include "window_test_util.h"

TEST(Gdi, DrawingOnAMemoryBitmap) {
    CDC screen;
    // A screen context from GetDC must be released, not deleted, so it is detached again before
    // the CDC's destructor can delete it.
    screen.Attach(::GetDC(nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made compatible with the screen rather than with dc: a new memory context holds a monochrome
    // bitmap, and a bitmap matching that would lose the colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    ::ReleaseDC(nullptr, screen.Detach());

    CBitmap* pOld = dc.SelectObject(&bitmap);
    ASSERT_NE(nullptr, pOld);
    EXPECT_TRUE(pOld->IsKindOf(RUNTIME_CLASS(CBitmap)));  // a temporary of the right class
    dc.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
    dc.FillSolidRect(CRect(5, 5, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(6, 6));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(7, 7));  // right and bottom edges excluded
    // The first colour goes to the left and top edges, the second to the right and bottom ones.
    // The frame is one pixel wide, so (15, 5) inside it keeps the red fill.
    dc.Draw3dRect(CRect(10, 0, 20, 10), RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(10, 0));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(19, 9));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(15, 5));

    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, RGB(0, 255, 0)));
    CPen* pOldPen = dc.SelectObject(&pen);
    // LineTo leaves out its end point: pixels 0 to 4 are drawn, while the current position becomes
    // (5, 2).
    dc.MoveTo(0, 2);
    dc.LineTo(5, 2);
    EXPECT_EQ(RGB(0, 255, 0), dc.GetPixel(4, 2));
    EXPECT_EQ(CPoint(5, 2), dc.GetCurrentPosition());
    EXPECT_EQ(&pen, dc.GetCurrentPen());
    // The old objects go back before the function ends, because pen and bitmap are destroyed
    // before dc, and GDI objects should not be deleted while selected into a context.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOld);
    CGdiObject::DeleteTempMap();
}

TEST(Gdi, ObjectsOwnTheirHandles) {
    // Declared outside the block so the raw handle can still be queried once the brush object is
    // gone.
    HGDIOBJ hBrush;
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
        hBrush = brush.m_hObject;
        EXPECT_EQ(&brush, CGdiObject::FromHandle(hBrush));
        LOGBRUSH lb = {};
        ASSERT_EQ(static_cast<int>(sizeof lb), brush.GetLogBrush(&lb));
        EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
        EXPECT_FALSE(brush.CreateSolidBrush(RGB(0, 0, 0)));  // holds one already
    }
    EXPECT_EQ(0u, static_cast<UINT>(::GetObjectType(hBrush)));  // deleted with its object

    CBrush kept;
    ASSERT_TRUE(kept.CreateSolidBrush(RGB(1, 2, 3)));
    // Detach gives up ownership, so the handle outlives the object and the test has to delete it
    // itself.
    HGDIOBJ hKept = kept.Detach();
    EXPECT_EQ(nullptr, kept.m_hObject);
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(hKept));
    CBrush* pTemp = CBrush::FromHandle(static_cast<HBRUSH>(hKept));
    EXPECT_TRUE(pTemp->IsKindOf(RUNTIME_CLASS(CBrush)));
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(hKept));  // temporaries never delete
    ::DeleteObject(hKept);
}

TEST(Gdi, ConstructorsThatCreateThrowWhenTheyCannot) {
    CPen pen(PS_SOLID, 2, RGB(1, 1, 1));
    EXPECT_NE(nullptr, pen.m_hObject);
    CBrush hatched(HS_CROSS, RGB(2, 2, 2));
    LOGBRUSH lb = {};
    hatched.GetLogBrush(&lb);
    EXPECT_EQ(static_cast<UINT>(BS_HATCHED), lb.lbStyle);

    // A real window is created and destroyed to get a handle that was once valid. The copy in a
    // second object is needed because gone loses its own handle on destruction.
    CWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    CWnd stale;
    stale.m_hWnd = gone.m_hWnd;  // a handle that will be dead
    gone.DestroyWindow();
    bool thrown = false;
    try {
        CClientDC dc(&stale);
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    // Cleared so that the destructor of stale does not try to destroy a window through the dead
    // handle.
    stale.m_hWnd = nullptr;
    EXPECT_TRUE(thrown);
}

TEST(Gdi, RegionsCombine) {
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    // CombineRgn writes into an existing region, so the destination is first created as an empty
    // one.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&a, &b, RGN_AND));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(CRect(5, 5, 10, 10), box);
    // The union of the two overlapping squares is a stepped shape, not a rectangle, hence complex.
    // Point (12, 2) lies right of a and above b, inside the bounding box but outside the region.
    EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
    EXPECT_TRUE(both.PtInRegion(12, 12));
    EXPECT_FALSE(both.PtInRegion(12, 2));
    EXPECT_EQ(SIMPLEREGION, both.CopyRgn(&a));
    EXPECT_TRUE(both.EqualRgn(&a));
    // The shape stays the same; equality also depends on where the region lies.
    both.OffsetRgn(CPoint(1, 1));
    EXPECT_FALSE(both.EqualRgn(&a));
}

TEST(Gdi, WindowContexts) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, kv_test::SmallRect(), nullptr, 0));
    {
        // The inner block releases the context while its window still exists.
        CClientDC dc(&wnd);
        ASSERT_NE(nullptr, dc.m_hDC);
        EXPECT_EQ(&dc, CDC::FromHandle(dc.m_hDC));
        EXPECT_EQ(&wnd, dc.GetWindow());
        CFont font;
        // The size is in tenths of a point, so 100 asks for 10 points.
        ASSERT_TRUE(font.CreatePointFont(100, "Arial", &dc));
        LOGFONTA lf = {};
        font.GetLogFont(&lf);
        EXPECT_LT(lf.lfHeight, 0);  // a character height
        CFont* pOld = dc.SelectObject(&font);
        EXPECT_GT(dc.GetTextExtent(CString("Wide text")).cx, dc.GetTextExtent("W", 1).cx);
        CRect bounds(0, 0, 0, 0);
        // DT_CALCRECT draws nothing and instead widens the empty rectangle to fit the text, so its
        // width can be compared with GetTextExtent.
        EXPECT_GT(dc.DrawText(CString("Measured"), &bounds, DT_CALCRECT | DT_SINGLELINE), 0);
        EXPECT_EQ(dc.GetTextExtent("Measured", 8).cx, bounds.Width());
        // font is destroyed before dc, so it must be deselected first.
        dc.SelectObject(pOld);
    }
    CDC::DeleteTempMap();
}
