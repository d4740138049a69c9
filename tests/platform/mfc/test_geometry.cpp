/*
 * Checks the arithmetic of CPoint, CSize and CRect with small whole numbers, without a window.
 * Points and sizes are compared through their own operators, while most rectangle results go
 * through a helper that compares the four edges one by one and, on a mismatch, prints the actual
 * and the expected rectangle. The rectangle operations are first applied to copies of two
 * overlapping squares and then checked together from a table.
 */
#include <gtest/gtest.h>
#include <afxwin.h>

namespace {

::testing::AssertionResult RectIs(const CRect& r, int l, int t, int rr, int b) {
    // Compares plain edges instead of using CRect's equality operator, so a fault in that operator
    // cannot hide a wrong result.
    if (r.left == l && r.top == t && r.right == rr && r.bottom == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom
                                         << ") instead of (" << l << "," << t << "," << rr << "," << b << ")";
}

}  // namespace

TEST(Geometry, PointAndSizeArithmetic) {
    CPoint p(10, 20);
    CSize s(3, -4);
    EXPECT_EQ(CPoint(13, 16), p + s);
    EXPECT_EQ(CPoint(7, 24), p - s);
    EXPECT_EQ(CSize(7, 10), CPoint(10, 20) - CPoint(3, 10));  // distance between points
    EXPECT_EQ(CPoint(-10, -20), -p);
    EXPECT_EQ(CSize(-3, 4), -s);
    p += s;
    EXPECT_EQ(CPoint(13, 16), p);
    // Subtracting a point moves p by both coordinates, here back to the origin.
    p -= CPoint(13, 16);
    EXPECT_EQ(CPoint(0, 0), p);
    p.Offset(5, 6);
    EXPECT_EQ(CPoint(5, 6), p);
    EXPECT_EQ(CSize(6, 8), CSize(3, 4) + CSize(3, 4));
    EXPECT_TRUE(CSize(1, 2) != CSize(2, 1));
    // Mouse-message lParams carry signed words.
    EXPECT_EQ(CPoint(-2, 5), CPoint(static_cast<DWORD>(MAKELONG(0xFFFE, 5))));
}

TEST(Geometry, RectMeasuresAndCorners) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CSize(100, 50), r.Size());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    EXPECT_EQ(CPoint(110, 70), r.BottomRight());
    // The middle of each pair of edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    r.TopLeft() = CPoint(0, 0);  // the corners are views into the rectangle
    EXPECT_TRUE(RectIs(r, 0, 0, 110, 70));
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 10)));  // right and bottom edges lie outside
    // Zero width is enough to be empty, but a null rectangle needs all four edges at 0.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());
    EXPECT_TRUE(CRect().IsRectNull());
    // Built from a corner and an extent: right is 1 + 3 = 4 and bottom is 2 + 4 = 6.
    EXPECT_TRUE(RectIs(CRect(CPoint(1, 2), CSize(3, 4)), 1, 2, 4, 6));
}

TEST(Geometry, RectOperations) {
    struct Case {
        const char* what;
        CRect result;
        int l, t, r, b;
    };
    const CRect a(0, 0, 10, 10);
    const CRect b(5, 5, 20, 20);
    CRect inflated(a);
    // Each edge moves outwards, so the width grows by twice the 2 and the height by twice the 3,
    // from 10 by 10 to 14 by 16.
    inflated.InflateRect(2, 3);
    CRect deflated(a);
    // One margin per edge, all inwards: left 0 + 1, top 0 + 2, right 10 - 3 = 7, bottom 10 - 4 =
    // 6.
    deflated.DeflateRect(1, 2, 3, 4);
    CRect normalized(10, 10, 0, 0);
    // The edges were given in reverse; normalizing swaps left with right and top with bottom.
    normalized.NormalizeRect();
    CRect offset(a);
    offset.OffsetRect(CPoint(-1, 2));
    CRect intersected;
    intersected.IntersectRect(&a, &b);
    CRect united;
    united.UnionRect(&a, &b);
    CRect assigned(a);
    assigned &= b;
    CRect joined(a);
    joined |= b;
    CRect moved(a);
    moved += CSize(1, 1);
    CRect grown(a);
    // Adding a rectangle pushes each edge outwards, giving -1, -2, 13, 14, whereas adding a size
    // shifts the whole rectangle.
    grown += CRect(1, 2, 3, 4);  // by a rectangle of margins
    // Subtracting margins shrinks the rectangle, and an intersection of rectangles that do not
    // meet comes back with all edges at 0.
    const Case cases[] = {
        {"InflateRect(x,y)", inflated, -2, -3, 12, 13},
        {"DeflateRect(l,t,r,b)", deflated, 1, 2, 7, 6},
        {"NormalizeRect", normalized, 0, 0, 10, 10},
        {"OffsetRect", offset, -1, 2, 9, 12},
        {"IntersectRect", intersected, 5, 5, 10, 10},
        {"UnionRect", united, 0, 0, 20, 20},
        {"operator&=", assigned, 5, 5, 10, 10},
        {"operator|=", joined, 0, 0, 20, 20},
        {"operator&", a & b, 5, 5, 10, 10},
        {"operator|", a | b, 0, 0, 20, 20},
        {"operator+(point)", a + CPoint(3, 4), 3, 4, 13, 14},
        {"operator-(size)", a - CSize(3, 4), -3, -4, 7, 6},
        {"operator+=(size)", moved, 1, 1, 11, 11},
        {"operator+=(margins)", grown, -1, -2, 13, 14},
        {"operator-(margins)", a - CRect(1, 1, 1, 1), 1, 1, 9, 9},
        {"disjoint &", a & CRect(50, 50, 60, 60), 0, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(RectIs(c.result, c.l, c.t, c.r, c.b)) << c.what;
    EXPECT_TRUE(a == CRect(0, 0, 10, 10));
    EXPECT_TRUE(a != b);
}
