// The toolkit's control bar: children that keep their proportions, the sizes it remembers for
// each way it sits, its gripper and the gripper's buttons.
#include <gtest/gtest.h>

#include "toolkit_test_frame.h"

using namespace kv_test;

namespace {

// A bar made at 200 x 100 in a frame, with one child at (10, 10, 110, 60).
struct BarWithChild {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    DTKControlBar bar;
    CWnd child;

    bool Create(DWORD dwBarStyle) {
        if (!frame.Create()) return false;
        if (!bar.CreateEx(nullptr, "bar", WS_CHILD | WS_VISIBLE | dwBarStyle, 0, CRect(0, 0, 200, 100), frame.get(),
                          AFX_IDW_CONTROLBAR_FIRST + 0x40))
            return false;
        return child.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &bar, 1) != FALSE;
    }
    void Resize(int cx, int cy) { bar.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }
};

}  // namespace

TEST(ToolkitControlBar, ProportionalChildrenKeepTheirPlaceInTheBar) {
    struct Case {
        const char* what;
        DWORD dwBarStyle;
        DWORD dwExStyle;
        CRect expected;
    };
    // With a gripper, a bar at the top keeps the gripper (17) at its left and a margin (3)
    // above and below: the child scales into 400 - 3 - 17 by 100 - 6 from (17, 3).
    const Case cases[] = {
        {"plain", CBRS_TOP, EXBS_PROPORTIONAL, CRect(20, 10, 220, 60)},
        {"gripper", CBRS_TOP, EXBS_PROPORTIONAL | EXBS_GRIPPER,
         CRect(10 * 380 / 200 + 17, 10 * 94 / 100 + 3, 110 * 380 / 200 + 17, 60 * 94 / 100 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarWithChild f;
        ASSERT_TRUE(f.Create(c.dwBarStyle));
        // Switching the style on takes the children's places as they are now.
        f.bar.SetExBarStyle(c.dwExStyle, FALSE);
        f.Resize(400, 100);
        EXPECT_EQ(c.expected, PlaceOf(&f.child));
    }
}

TEST(ToolkitControlBar, NoChildMovesForAnEmptySizeOrWithoutTheStyle) {
    BarWithChild f;
    ASSERT_TRUE(f.Create(CBRS_TOP));
    f.bar.SetExBarStyle(EXBS_PROPORTIONAL, FALSE);
    f.Resize(0, 100);
    EXPECT_EQ(CRect(10, 10, 110, 60), PlaceOf(&f.child));
    // Switched off, the table goes: the children stay where they are.
    f.bar.SetExBarStyle(0, FALSE);
    f.Resize(400, 100);
    EXPECT_EQ(CRect(10, 10, 110, 60), PlaceOf(&f.child));
}

TEST(ToolkitControlBar, DynamicLayoutCommitsTheLengthToTheSizeOfItsMode) {
    struct Case {
        const char* what;
        int nLength;
        DWORD dwMode;
        CSize horz, vert, floating;  // the remembered sizes afterwards
        CSize result;
        UINT nMRUWidth;
    };
    const CSize d(300, 180);  // what a new bar remembers for each
    const Case cases[] = {
        {"docked width", 120, LM_COMMIT | LM_HORZDOCK, CSize(120, 180), d, d, CSize(120, 180), 32767},
        {"docked height", 40, LM_COMMIT | LM_HORZDOCK | LM_LENGTHY, CSize(300, 40), d, d, CSize(300, 40), 32767},
        {"side height", 80, LM_COMMIT | LM_VERTDOCK | LM_LENGTHY, d, CSize(300, 80), d, CSize(300, 80), 32767},
        // Stretched: the bar's share (0.5) of the row's length, truncated.
        {"share of a row", 201, LM_COMMIT | LM_STRETCH | LM_HORZDOCK, CSize(100, 180), d, d, CSize(100, 180), 32767},
        {"floating width", 150, LM_COMMIT, d, d, CSize(150, 180), CSize(150, 180), 150},
        {"floating height", 90, LM_COMMIT | LM_LENGTHY, d, d, CSize(300, 90), CSize(300, 90), 32767},
        {"a question only", 10, LM_HORZ | LM_HORZDOCK, d, d, d, d, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolkitFrame f;
        ASSERT_TRUE(f.Create());
        f.a.m_fWidthShare = 0.5f;
        EXPECT_EQ(c.result, f.a.CalcDynamicLayout(c.nLength, c.dwMode));
        EXPECT_EQ(c.horz, f.a.m_sizeMRUHorzDock);
        EXPECT_EQ(c.vert, f.a.m_sizeMRUVertDock);
        EXPECT_EQ(c.floating, f.a.m_sizeMRUFloat);
        EXPECT_EQ(c.nMRUWidth, f.a.m_nMRUWidth);
    }
}

TEST(ToolkitControlBar, TheGripperTakesItsSideOfADockedBarOnly) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create(CSize(500, 400), EXBS_GRIPPER));
    // 17 wide (4 + 3 + 1 + 3 + 6) at the left of a bar at the top, a margin of 3 elsewhere.
    EXPECT_EQ(17, f.a.m_gripper.GetWidth());
    f.a.SetWindowPos(nullptr, 0, 0, 300, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect inside;
    f.a.GetInsideRect(inside);
    EXPECT_EQ(CRect(17, 3, 297, 37), inside);
    // At a side, the gripper lies across the top.
    f.a.SetBarStyle(CBRS_LEFT);
    f.a.GetInsideRect(inside);
    EXPECT_EQ(CRect(3, 17, 297, 37), inside);
    // Floating bars have none.
    f.frame->FloatControlBar(&f.a, CPoint(100, 100));
    ASSERT_TRUE(f.a.IsFloating());
    CRect client;
    f.a.GetClientRect(&client);
    f.a.GetInsideRect(inside);
    EXPECT_EQ(client, inside);
}

namespace {

// A bar docked alone in the top row with a gripper, its hide and expand buttons and tips,
// painted once so that the buttons are laid out.
struct DockedBarWithButtons : ToolkitFrame {
    bool Create() {
        if (!ToolkitFrame::Create(CSize(500, 400), EXBS_GRIPPER | EXBS_HIDEBUTTON | EXBS_EXPANDBUTTON)) return false;
        a.SetBarStyle(a.GetBarStyle() | CBRS_TOOLTIPS);
        top->DockControlBar(&a);
        frame->RecalcLayout();
        a.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        return true;
    }
    // The tool under a point of the bar (client coordinates) and its tip.
    INT_PTR HitTest(CPoint point, std::string* pTip) {
        TOOLINFO ti = {};
        ti.cbSize = sizeof ti;
        const INT_PTR nHit = a.OnToolHitTest(point, &ti);
        *pTip = ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK ? ti.lpszText : "";
        free(ti.lpszText != LPSTR_TEXTCALLBACK ? ti.lpszText : nullptr);
        return nHit;
    }
};

// The first point, down the gripper of a bar at the top, whose tool is nID.
CPoint FindTool(DockedBarWithButtons& f, INT_PTR nID) {
    std::string tip;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 17; ++x)
            if (f.HitTest(CPoint(x, y), &tip) == nID) return CPoint(x, y);
    return CPoint(-1, -1);
}

}  // namespace

TEST(ToolkitControlBar, TheGripperButtonsAnswerWithTheirTips) {
    DockedBarWithButtons f;
    ASSERT_TRUE(f.Create());
    const CPoint ptHide = FindTool(f, DTK_TOOL_HIDE_BUTTON);
    const CPoint ptExpand = FindTool(f, DTK_TOOL_EXPAND_BUTTON);
    ASSERT_NE(CPoint(-1, -1), ptHide);
    ASSERT_NE(CPoint(-1, -1), ptExpand);
    // The hide button comes first, the expand button below it.
    EXPECT_LT(ptHide.y, ptExpand.y);
    std::string tip;
    f.HitTest(ptHide, &tip);
    EXPECT_EQ("Hide docked window", tip);
    // Alone in its row the bar is expanded already: a press would contract it.
    f.HitTest(ptExpand, &tip);
    EXPECT_EQ("Contract docked window", tip);
    // Away from the buttons, nothing.
    EXPECT_EQ(-1, f.HitTest(CPoint(200, 20), &tip));
}

TEST(ToolkitControlBar, TheHideButtonHidesABarWhenReleasedOverIt) {
    DockedBarWithButtons f;
    ASSERT_TRUE(f.Create());
    const CPoint ptHide = FindTool(f, DTK_TOOL_HIDE_BUTTON);
    ASSERT_NE(CPoint(-1, -1), ptHide);
    // Pressed and released elsewhere: nothing.
    f.a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptHide.x, ptHide.y));
    f.a.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 20));
    EXPECT_TRUE(f.a.IsWindowVisible());
    EXPECT_EQ(nullptr, ::GetCapture());
    // Pressed and released over it: hidden.
    f.a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptHide.x, ptHide.y));
    f.a.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptHide.x, ptHide.y));
    EXPECT_FALSE(f.a.IsWindowVisible());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(ToolkitControlBar, TheMenuCommandsSwitchDockingOffAndBackAndHideTheBar) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create(CSize(500, 400), EXBS_CONTEXTMENU));
    f.a.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    f.top->DockControlBar(&f.a);
    f.frame->RecalcLayout();

    // Docking off: the bar floats and remembers the sides it allowed.
    f.a.SendMessage(WM_COMMAND, ID_DTK_ALLOW_DOCKING);
    EXPECT_TRUE(f.a.IsFloating());
    EXPECT_EQ(0u, f.a.m_dwDockStyle & CBRS_ALIGN_ANY);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT), f.a.m_dwMRUDockingState);
    // And on again with those sides.
    f.a.SendMessage(WM_COMMAND, ID_DTK_ALLOW_DOCKING);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT), f.a.m_dwDockStyle & CBRS_ALIGN_ANY);

    f.top->DockControlBar(&f.b);
    f.b.SendMessage(WM_COMMAND, ID_DTK_HIDE_BAR);
    EXPECT_FALSE(f.b.IsWindowVisible());
    EXPECT_FALSE(f.b.IsVisible());
}
