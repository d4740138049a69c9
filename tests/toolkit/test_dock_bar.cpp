// The toolkit's dock bar: shares of a row, expanding and contracting a bar in its row,
// docking at a column and row, removal that keeps a bar's place, and the drop outline.
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit_test_frame.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

// Three bars in one row of the top dock bar of a 500-pixel wide frame.
struct RowOfThree : ToolkitFrame {
    bool Create() {
        if (!ToolkitFrame::Create(CSize(500, 400))) return false;
        for (DTKControlBar* pBar : {&a, &b, &c}) top->DockControlBarAt(pBar, 3, 0);
        frame->RecalcLayout();
        return Top() == "|ABC|";
    }
    void SetShares(float fa, float fb, float fc) {
        a.m_fWidthShare = fa;
        b.m_fWidthShare = fb;
        c.m_fWidthShare = fc;
    }
    float Sum() const { return a.m_fWidthShare + b.m_fWidthShare + c.m_fWidthShare; }
};

}  // namespace

TEST(ToolkitDockBar, ARowsSharesAddUpToOneAndTheFixedBarKeepsItsShare) {
    struct Case {
        const char* what;
        float fa, fb, fc;      // shares before
        int nFixed;            // 0 = none, 1 = A
        float ea, eb, ec;      // shares after
    };
    const float m = 18.0f / 500.0f;  // the least share: 18 pixels of the dock bar
    const Case cases[] = {
        {"no fixed bar: in proportion", 0.2f, 0.2f, 0.4f, 0, 0.25f, 0.25f, 0.5f},
        {"fixed bar keeps its share", 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.25f, 0.25f},
        // The others summing below the fixed bar's share must not crush a new bar.
        {"others below the fixed share", 0.5f, 0.1f, 0.1f, 1, 0.5f, 0.25f, 0.25f},
        {"fixed bar raised to the least share", 0.01f, 0.5f, 0.5f, 1, m, (1 - m) / 2, (1 - m) / 2},
        {"fixed bar asking for the whole row counts as none", 0.99f, 0.0f, 0.01f, 1, 0.99f, m, m},
        {"others with nothing share equally", 0.4f, 0.0f, 0.0f, 1, 0.4f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowOfThree f;
        ASSERT_TRUE(f.Create());
        f.SetShares(c.fa, c.fb, c.fc);
        int nOrdinary = -1, nOneDirection = -1;
        f.top->NormalizeRowShares(1, c.nFixed ? &f.a : nullptr, &nOrdinary, &nOneDirection);
        EXPECT_NEAR(m, f.top->m_fMinShare, 1e-6);
        EXPECT_NEAR(c.ea, f.a.m_fWidthShare, 1e-5);
        EXPECT_NEAR(c.eb, f.b.m_fWidthShare, 1e-5);
        EXPECT_NEAR(c.ec, f.c.m_fWidthShare, 1e-5);
        EXPECT_EQ(3, nOrdinary);
        EXPECT_EQ(0, nOneDirection);
    }
}

TEST(ToolkitDockBar, BarsThatSizeOneWayAndHiddenBarsAreCountedApart) {
    RowOfThree f;
    ASSERT_TRUE(f.Create());
    f.b.ModifyExBarStyle(0, EXBS_ONEDIRECTION, FALSE);
    f.frame->ShowControlBar(&f.c, FALSE, FALSE);
    f.SetShares(0.5f, 0.5f, 0.7f);
    int nOrdinary = -1, nOneDirection = -1;
    f.top->NormalizeRowShares(1, nullptr, &nOrdinary, &nOneDirection);
    EXPECT_EQ(1, nOrdinary);
    EXPECT_EQ(1, nOneDirection);
    // The hidden bar keeps its share for when it comes back.
    EXPECT_FLOAT_EQ(0.7f, f.c.m_fWidthShare);
    EXPECT_NEAR(1.0f, f.a.m_fWidthShare + f.b.m_fWidthShare, 1e-5);
}

TEST(ToolkitDockBar, ExpandingGivesABarItsRowAndContractingGivesEachAThird) {
    RowOfThree f;
    ASSERT_TRUE(f.Create());
    const float m = 18.0f / 500.0f;
    f.top->ResizeBarInRow(&f.b, DTKDockBar::kExpand);
    EXPECT_NEAR(1.0f, f.b.m_fWidthShare, 1e-5);
    EXPECT_NEAR(m, f.a.m_fWidthShare, 1e-6);
    EXPECT_NEAR(m, f.c.m_fWidthShare, 1e-6);
    EXPECT_TRUE(f.top->IsBarExpanded(&f.b));
    EXPECT_FALSE(f.top->IsBarExpanded(&f.a));

    f.top->ResizeBarInRow(&f.b, DTKDockBar::kContract);
    for (DTKControlBar* pBar : {&f.a, &f.b, &f.c}) EXPECT_NEAR(1.0f / 3.0f, pBar->m_fWidthShare, 1e-5);
    EXPECT_FALSE(f.top->IsBarExpanded(&f.b));
    EXPECT_FALSE(f.top->IsOnlyBarInRow(&f.b));

    // The next layout gives each a third of the row less the two splitters between them.
    f.app.Idle();
    const int nEach = static_cast<int>((500 - 2 * DTKDockBar::kSplitterSize) * (1.0f / 3.0f));
    for (DTKControlBar* pBar : {&f.a, &f.b, &f.c}) {
        EXPECT_EQ(nEach, PlaceOf(pBar).Width());
        EXPECT_EQ(nEach, pBar->m_sizeMRUHorzDock.cx);
    }
    // In a row, left to right, a splitter's width apart.
    EXPECT_EQ(PlaceOf(&f.a).right + DTKDockBar::kSplitterSize, PlaceOf(&f.b).left);
    EXPECT_EQ(PlaceOf(&f.b).right + DTKDockBar::kSplitterSize, PlaceOf(&f.c).left);
}

TEST(ToolkitDockBar, DockingAtAColumnAndRowMakesTheRowsAskedFor) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create());
    f.top->DockControlBarAt(&f.a, 0, 0);
    EXPECT_EQ("|A|", f.Top());
    // Row 2 of a dock bar with one row: row 1 stays empty.
    f.top->DockControlBarAt(&f.b, 0, 2);
    EXPECT_EQ("|A||B|", f.Top());
    // Column 1 of row 0: after A; column 0: before it.
    f.top->DockControlBarAt(&f.c, 1, 0);
    EXPECT_EQ("|AC||B|", f.Top());
    f.top->DockControlBarAt(&f.c, 0, 0);
    EXPECT_EQ("|CA||B|", f.Top());
    // Each bar took the dock bar's side and knows its dock bar.
    for (DTKControlBar* pBar : {&f.a, &f.b, &f.c}) {
        EXPECT_EQ(f.top, pBar->m_pDockBar);
        EXPECT_EQ(f.top->m_hWnd, KvGetParent(pBar->m_hWnd));
        EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP), pBar->m_dwStyle & CBRS_ALIGN_ANY);
    }
    // Moved to another dock bar, a bar leaves its place behind.
    f.left->DockControlBarAt(&f.a, 0, 0);
    EXPECT_EQ("|C#A||B|", f.Top());
    EXPECT_EQ("|A|", f.Left());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), f.a.m_dwStyle & CBRS_ALIGN_ANY);
}

TEST(ToolkitDockBar, ARemovedBarComesBackToItsPlaceholder) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create());
    f.top->DockControlBarAt(&f.a, 0, 0);
    f.top->DockControlBarAt(&f.b, 1, 0);
    f.top->DockControlBarAt(&f.c, 0, 1);
    ASSERT_EQ("|AB|C|", f.Top());
    EXPECT_FALSE(f.top->RemoveControlBar(&f.a));
    EXPECT_EQ("|#AB|C|", f.Top());
    // Removing it again keeps one placeholder only.
    f.top->m_arrBars.InsertAt(3, &f.a);
    f.top->RemoveControlBar(&f.a);
    EXPECT_EQ("|#AB|C|", f.Top());

    f.a.m_pDockBar = nullptr;
    f.top->ReDockControlBar(&f.a);
    EXPECT_EQ("|AB|C|", f.Top());
    EXPECT_EQ(f.top, f.a.m_pDockBar);
    // The bar is the fixed one of the next normalisation of its row.
    EXPECT_EQ(&f.a, f.top->m_pLastDockedBar);
}

TEST(ToolkitDockBar, TheDropOutlineSpansAnEmptyRowAndKeepsThePointerInAFullOne) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create(CSize(500, 400)));
    f.top->DockControlBarAt(&f.a, 0, 0);
    f.a.m_sizeMRUHorzDock = CSize(300, 40);
    f.frame->RecalcLayout();
    CRect rectDock;
    f.top->GetWindowRect(&rectDock);
    CRect rectA;
    f.a.GetWindowRect(&rectA);

    // Over a row that holds only the dragged bar: the whole length of the dock bar.
    int nLastRow = -1;
    CRect rectLast;
    CPoint ptLast;
    CRect drag(rectA.left + 10, rectA.top, rectA.left + 110, rectA.top + 30);
    CRect drop = f.top->CalcDropRect(&f.a, drag, drag.CenterPoint(), nLastRow, rectLast, ptLast);
    EXPECT_EQ(rectDock.left, drop.left);
    EXPECT_EQ(rectDock.right, drop.right);

    // Over A's row while dragging B (share 1 each): half the dock bar, A's thickness, the
    // pointer at the same relative place (a quarter in) as in the drag outline.
    f.a.m_fWidthShare = 1.0f;
    f.b.m_fWidthShare = 1.0f;
    f.b.m_sizeMRUHorzDock = CSize(100, 20);
    nLastRow = -1;
    const CPoint ptPointer(drag.left + 25, drag.top + 15);
    drop = f.top->CalcDropRect(&f.b, drag, ptPointer, nLastRow, rectLast, ptLast);
    const int nHalf = static_cast<int>(rectDock.Width() * 0.5f);
    EXPECT_NEAR(nHalf, drop.Width(), 1);
    EXPECT_NEAR(40, drop.Height(), 1);
    EXPECT_NEAR(ptPointer.x - nHalf / 4, drop.left, 1);
    EXPECT_EQ(1, nLastRow);

    // Still over that row, the outline only follows the pointer.
    const CRect dropBefore = drop;
    drop = f.top->CalcDropRect(&f.b, drag + CPoint(7, 2), ptPointer + CPoint(7, 2), nLastRow, rectLast, ptLast);
    EXPECT_EQ(dropBefore + CPoint(7, 2), drop);

    // A drag outline of no length (a bar shrunk to nothing) still gets the share's length,
    // centred on the pointer.
    nLastRow = -1;
    const CRect flat(ptPointer.x, drag.top, ptPointer.x, drag.bottom);
    drop = f.top->CalcDropRect(&f.b, flat, ptPointer, nLastRow, rectLast, ptLast);
    EXPECT_NEAR(nHalf, drop.Width(), 1);
    EXPECT_NEAR(ptPointer.x - nHalf / 2, drop.left, 1);
}

namespace {

// Two bars sharing the top row, laid out, and the splitter between them.
struct RowOfTwo : ToolkitFrame {
    DTKDockBar::Splitter* pSplitter = nullptr;
    bool Create() {
        if (!ToolkitFrame::Create(CSize(500, 400))) return false;
        top->DockControlBarAt(&a, 0, 0);
        top->DockControlBarAt(&b, 1, 0);
        a.m_fWidthShare = b.m_fWidthShare = 0.5f;
        frame->RecalcLayout();
        for (const auto& splitter : top->m_arrSplitters)
            if (splitter->m_nKind == 1) pSplitter = splitter.get();
        return pSplitter != nullptr;
    }
    // Presses the splitter with the given messages already queued for the drag loop.
    void Drag(const std::vector<std::pair<UINT, CPoint>>& queued) {
        const CPoint grab = pSplitter->m_rect.CenterPoint();
        for (const auto& message : queued) {
            const CPoint pt = grab + message.second;
            top->PostMessage(message.first, message.first == WM_KEYDOWN ? VK_ESCAPE : 0, MAKELPARAM(pt.x, pt.y));
        }
        top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
        app.Idle();
    }
};

}  // namespace

TEST(ToolkitDockBar, DraggingASplitterBetweenBarsKeepsRoomForEachBar) {
    RowOfTwo f;
    ASSERT_TRUE(f.Create());
    const int nA = PlaceOf(&f.a).Width();
    // 60 pixels to the right: A grows by them, B gives them up.
    f.Drag({{WM_MOUSEMOVE, CPoint(60, 0)}, {WM_LBUTTONUP, CPoint(60, 0)}});
    EXPECT_NEAR(nA + 60, PlaceOf(&f.a).Width(), 1);
    EXPECT_NEAR(f.a.m_fWidthShare + f.b.m_fWidthShare, 1.0f, 0.01f);
    EXPECT_EQ(nullptr, ::GetCapture());
    // Far to the left: the splitter stops 24 pixels into the row, A keeps at least 18.
    ASSERT_NE(nullptr, f.pSplitter = [&]() -> DTKDockBar::Splitter* {
        for (const auto& splitter : f.top->m_arrSplitters)
            if (splitter->m_nKind == 1) return splitter.get();
        return nullptr;
    }());
    f.Drag({{WM_MOUSEMOVE, CPoint(-2000, 0)}, {WM_LBUTTONUP, CPoint(-2000, 0)}});
    EXPECT_GE(PlaceOf(&f.a).Width(), DTKDockBar::kLeastBarLength);
    EXPECT_LE(PlaceOf(&f.a).right, DTKDockBar::kSplitterRoomPerBar + 2);
    EXPECT_GE(PlaceOf(&f.b).Width(), 400);
}

TEST(ToolkitDockBar, EscapeDuringASplitterDragChangesNothing) {
    RowOfTwo f;
    ASSERT_TRUE(f.Create());
    const CRect rectA = PlaceOf(&f.a);
    const CRect rectB = PlaceOf(&f.b);
    f.Drag({{WM_MOUSEMOVE, CPoint(80, 0)}, {WM_KEYDOWN, CPoint(0, 0)}, {WM_LBUTTONUP, CPoint(80, 0)}});
    EXPECT_EQ(rectA, PlaceOf(&f.a));
    EXPECT_EQ(rectB, PlaceOf(&f.b));
    EXPECT_FLOAT_EQ(0.5f, f.a.m_fWidthShare);
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(ToolkitDockBar, ARowSplitterDraggedFarPastItsRowLeavesTheRowItsLeastThickness) {
    const struct {
        const char* what;
        bool bLeft;
        CPoint drag;
    } cases[] = {
        {"the top row's splitter dragged far up", false, CPoint(0, -2000)},
        {"the left row's splitter dragged far left", true, CPoint(-2000, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolkitFrame f;
        ASSERT_TRUE(f.Create(CSize(500, 400)));
        DTKDockBar* pDockBar = c.bLeft ? f.left : f.top;
        pDockBar->DockControlBarAt(&f.a, 0, 0);
        pDockBar->DockControlBarAt(&f.b, 1, 0);
        f.frame->RecalcLayout();
        const DTKDockBar::Splitter* pRowSplitter = nullptr;
        for (const auto& splitter : pDockBar->m_arrSplitters)
            if (splitter->m_nKind == 0) pRowSplitter = splitter.get();
        ASSERT_NE(nullptr, pRowSplitter);
        const CPoint grab = pRowSplitter->m_rect.CenterPoint(), end = grab + c.drag;
        pDockBar->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(end.x, end.y));
        pDockBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        pDockBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
        f.app.Idle();
        // The row keeps 19 pixels across: its bars stay usable and the splitter within reach.
        for (DTKControlBar* pBar : {&f.a, &f.b}) {
            const CRect place = PlaceOf(pBar);
            EXPECT_EQ(DTKDockBar::kLeastBarLength + 1, c.bLeft ? place.Width() : place.Height());
        }
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}
