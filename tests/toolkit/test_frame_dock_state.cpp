// A frame's layout of toolkit bars saved to the profile and put back: rows, shares, sizes and
// sides come back; a bar the frame no longer has is left out.
#include <gtest/gtest.h>

#include "dtk_dock_state.h"
#include "toolkit_test_frame.h"

using namespace kv_test;

TEST(ToolkitFrameDockState, ASavedLayoutPutsTheBarsBackAndDropsBarsThatAreGone) {
    ToolkitFrame f;
    ASSERT_TRUE(f.Create());
    auto* pGone = new DTKControlBar;
    ASSERT_TRUE(pGone->Create(f.frame.get(), "gone", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, ID_TOOLKIT_BAR_C + 1));
    pGone->EnableDocking(CBRS_ALIGN_ANY);
    f.top->DockControlBarAt(&f.a, 0, 0);
    f.top->DockControlBarAt(&f.b, 1, 0);
    f.top->DockControlBarAt(pGone, 0, 1);
    f.left->DockControlBarAt(&f.c, 0, 0);
    f.a.m_fWidthShare = 0.3f;
    f.b.m_fWidthShare = 0.7f;
    f.c.m_sizeMRUVertDock = CSize(120, 250);
    f.frame->RecalcLayout();
    ASSERT_EQ("|AB|?|", f.Top());
    DTKSaveFrameBarState(f.frame.get(), nullptr, "Layout");
    // Four bars and the two dock bars that hold them.
    EXPECT_EQ("6", f.app.Read("Layout-Summary", "Bars"));

    // Everything moves, and one bar goes for good.
    delete pGone;
    f.left->DockControlBarAt(&f.a, 0, 0);
    f.top->DockControlBarAt(&f.c, 0, 0);
    f.a.m_fWidthShare = f.b.m_fWidthShare = 1.0f;
    f.c.m_sizeMRUVertDock = CSize(1, 1);
    f.frame->RecalcLayout();

    DTKLoadFrameBarState(f.frame.get(), nullptr, "Layout");
    f.app.Idle();
    EXPECT_EQ("|AB|", f.Top());
    EXPECT_EQ("|C|", f.Left());
    EXPECT_EQ(f.top, f.a.m_pDockBar);
    EXPECT_EQ(f.left, f.c.m_pDockBar);
    EXPECT_NEAR(0.3f, f.a.m_fWidthShare, 1e-5);
    EXPECT_NEAR(0.7f, f.b.m_fWidthShare, 1e-5);
    EXPECT_EQ(CSize(120, 250).cx, f.c.m_sizeMRUVertDock.cx);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), f.c.m_dwStyle & CBRS_ALIGN_ANY);
    EXPECT_TRUE(f.a.IsWindowVisible() && f.b.IsWindowVisible() && f.c.IsWindowVisible());
}
