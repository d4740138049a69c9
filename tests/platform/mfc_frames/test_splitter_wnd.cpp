// Static splitters: a fixed grid of panes made from their views' run-time classes, laid out
// from each row's and column's ideal size (the last one takes what is left), and the bars
// between them dragged with the mouse: the split follows the mouse between the far edges of
// the two panes beside the bar, the panes beyond stay, and Esc puts the split back.
#include <gtest/gtest.h>

#include <afxext.h>

#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

class Pane : public CView {
    DECLARE_DYNCREATE(Pane)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(Pane, CView)

// The splitter of a frame: one row of as many columns as asked for, each pane a Pane.
class Split_Frame : public CFrameWnd {
public:
    static inline int s_columns = 2;
    static inline int s_rows = 1;
    CSplitterWnd splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        if (!splitter.CreateStatic(this, s_rows, s_columns)) return FALSE;
        for (int row = 0; row < s_rows; ++row)
            for (int column = 0; column < s_columns; ++column)
                if (!splitter.CreateView(row, column, RUNTIME_CLASS(Pane), CSize(100, 80), pContext)) return FALSE;
        return TRUE;
    }
};

CRect PlaceOfPane(CSplitterWnd& splitter, int row, int column) { return PlaceOf(splitter.GetPane(row, column)); }

int ColumnWidth(CSplitterWnd& splitter, int column) {
    int current = 0, minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    return current;
}

// Mouse input of the splitter's own window, as the system would send it.
void Mouse(CSplitterWnd& splitter, UINT message, int x, int y) {
    splitter.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

class StaticSplitter : public ::testing::Test {
protected:
    [[nodiscard]] ::testing::AssertionResult Make(int rows, int columns, CSize client) {
        Split_Frame::s_rows = rows;
        Split_Frame::s_columns = columns;
        if (!frame.Create(client))
            return ::testing::AssertionFailure() << "the frame split " << rows << " by " << columns << " was not made";
        frame->RecalcLayout();
        return ::testing::AssertionSuccess();
    }
    FrameTestApp app{"StaticSplitter"};
    ScopedFrame<Split_Frame> frame;
};

}  // namespace

TEST(StaticSplitterGrid, RefusesGridsOutsideOneToSixteen) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    const CSize grids[] = {{0, 1}, {1, 0}, {17, 1}, {1, 17}, {-1, 2}};
    for (const CSize& grid : grids) {
        SCOPED_TRACE(::testing::PrintToString(grid));
        CSplitterWnd splitter;
        EXPECT_FALSE(splitter.CreateStatic(frame.get(), grid.cx, grid.cy));
        EXPECT_EQ(nullptr, splitter.m_hWnd);
    }
}

TEST_F(StaticSplitter, ThePanesAreViewsOfTheClassGivenLaidOutFromTheirIdealSizes) {
    ASSERT_TRUE(Make(1, 3, CSize(400, 300)));
    CSplitterWnd& splitter = frame->splitter;
    const int bar = splitter.GetSplitterBarWidth();
    ASSERT_EQ(3, splitter.GetColumnCount());
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        ASSERT_NE(nullptr, splitter.GetPane(0, column));
        EXPECT_TRUE(splitter.GetPane(0, column)->IsKindOf(RUNTIME_CLASS(Pane)));
        EXPECT_EQ(splitter.IdFromRowCol(0, column), splitter.GetPane(0, column)->GetDlgCtrlID());
    }
    // Two columns of their ideal 100, the last one the rest.
    EXPECT_EQ(CRect(0, 0, 100, 300), PlaceOfPane(splitter, 0, 0));
    EXPECT_EQ(CRect(100 + bar, 0, 200 + bar, 300), PlaceOfPane(splitter, 0, 1));
    EXPECT_EQ(CRect(200 + 2 * bar, 0, 400, 300), PlaceOfPane(splitter, 0, 2));

    // More than the room: the first takes what it can, leaving the others a bar each.
    splitter.SetColumnInfo(0, 1000, 0);
    splitter.RecalcLayout();
    EXPECT_EQ(400 - bar, ColumnWidth(splitter, 0));
    EXPECT_EQ(0, ColumnWidth(splitter, 1));
    EXPECT_EQ(0, ColumnWidth(splitter, 2));
    // Outside the grid.
    int current = 0, minimum = 0;
    bool refused = false;
    try {
        splitter.GetColumnInfo(3, current, minimum);
    } catch (CInvalidArgException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(nullptr, splitter.GetPane(0, 3));
    EXPECT_EQ(nullptr, splitter.GetPane(1, 0));
}

TEST_F(StaticSplitter, ARowsSplitterFollowsTheFramesSize) {
    ASSERT_TRUE(Make(2, 1, CSize(300, 260)));
    CSplitterWnd& splitter = frame->splitter;
    const int bar = splitter.GetSplitterBarHeight();
    EXPECT_EQ(CRect(0, 0, 300, 80), PlaceOfPane(splitter, 0, 0));
    EXPECT_EQ(CRect(0, 80 + bar, 300, 260), PlaceOfPane(splitter, 1, 0));
    CRect window;
    frame->GetWindowRect(&window);
    frame->SetWindowPos(nullptr, 0, 0, window.Width() + 50, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(CRect(0, 0, 350, 80), PlaceOfPane(splitter, 0, 0));
    EXPECT_EQ(CRect(0, 80 + bar, 350, 300), PlaceOfPane(splitter, 1, 0));
}

TEST_F(StaticSplitter, DraggingABarMovesTheSplitBetweenTheTwoPanesBesideIt) {
    ASSERT_TRUE(Make(1, 3, CSize(400, 300)));
    CSplitterWnd& splitter = frame->splitter;
    const int bar = splitter.GetSplitterBarWidth();
    const CRect third = PlaceOfPane(splitter, 0, 2);
    // Take the first bar two pixels in and move it 40 to the right.
    Mouse(splitter, WM_LBUTTONDOWN, 102, 150);
    EXPECT_TRUE(splitter.IsTracking());
    Mouse(splitter, WM_MOUSEMOVE, 122, 150);
    EXPECT_EQ(120, ColumnWidth(splitter, 0)) << "the panes follow while the bar moves";
    Mouse(splitter, WM_LBUTTONUP, 142, 150);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(140, ColumnWidth(splitter, 0));
    EXPECT_EQ(60, ColumnWidth(splitter, 1));
    EXPECT_EQ(third, PlaceOfPane(splitter, 0, 2)) << "the pane beyond stays";

    // Past the second pane's far edge the bar stops there.
    Mouse(splitter, WM_LBUTTONDOWN, 142, 150);
    Mouse(splitter, WM_LBUTTONUP, 390, 150);
    EXPECT_EQ(200, ColumnWidth(splitter, 0));
    EXPECT_EQ(0, ColumnWidth(splitter, 1));
    EXPECT_EQ(third, PlaceOfPane(splitter, 0, 2));
    // And not before the first pane's near edge.
    Mouse(splitter, WM_LBUTTONDOWN, 202, 150);
    Mouse(splitter, WM_LBUTTONUP, -50, 150);
    EXPECT_EQ(0, ColumnWidth(splitter, 0));
    EXPECT_EQ(200, ColumnWidth(splitter, 1));
    EXPECT_EQ(bar, PlaceOfPane(splitter, 0, 1).left);
}

TEST_F(StaticSplitter, EscWhileDraggingPutsTheSplitBack) {
    ASSERT_TRUE(Make(1, 2, CSize(400, 300)));
    CSplitterWnd& splitter = frame->splitter;
    Mouse(splitter, WM_LBUTTONDOWN, 101, 10);
    Mouse(splitter, WM_MOUSEMOVE, 201, 10);
    ASSERT_EQ(200, ColumnWidth(splitter, 0));
    splitter.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(100, ColumnWidth(splitter, 0));
    // A click beside the bars starts nothing.
    Mouse(splitter, WM_LBUTTONDOWN, 50, 10);
    EXPECT_FALSE(splitter.IsTracking());
}
