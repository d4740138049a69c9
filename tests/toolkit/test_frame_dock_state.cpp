// A frame's layout of toolkit bars saved to the profile and put back: rows, shares, sizes and
// sides come back; a bar the frame no longer has is left out; a floating frame the saved place
// would put out of reach comes back inside the work area, and so does a docked bar floated again
// at a remembered place off the screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "dtk_dock_state.h"
#include "support/work_area_override.h"
#include "toolkit_docking_frame.h"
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

namespace {

// The profile section of the first floating record of a saved layout ("" when none).
std::string FloatingSection(const FrameTestApp& app, const char* profile) {
    const int nBars = std::atoi(app.Read((std::string(profile) + "-Summary").c_str(), "Bars").c_str());
    for (int i = 0; i < nBars; ++i) {
        const std::string section = std::string(profile) + "-Bar" + std::to_string(i);
        if (app.Read(section.c_str(), "Floating") == "1") return section;
    }
    return "";
}

const int kAny = INT_MIN;  // an edge the case does not check

}  // namespace

TEST(ToolkitFrameDockState, AFloatingFramePutBackOutOfReachMovesIntoTheWorkArea) {
    // The null driver's screen is 1024 x 768; a layout saved there scales by nothing.
    const RECT screen = {0, 0, 1024, 768};
    struct Case {
        const char* what;
        const char *xPos, *yPos, *screenCX, *screenCY;
        RECT work;
        // Where the frame must end: its client area's top-left, or its window's edges.
        int clientX, clientY, left, top, right, bottom;
    };
    const Case cases[] = {
        {"where it was saved", "600", "300", "1024", "768", screen, 600, 300, kAny, kAny, kAny, kAny},
        {"scaled from a screen twice as large", "1200", "600", "2048", "1536", screen, 600, 300, kAny, kAny, kAny, kAny},
        {"partly off the right edge, caption in reach", "960", "300", "1024", "768", screen, 960, 300, kAny, kAny, kAny, kAny},
        {"scaled from a tiny saved screen", "600", "300", "10", "10", screen, kAny, kAny, kAny, kAny, 1024, 768},
        {"far off, no screen size saved", "-30000", "-30000", "0", "0", screen, kAny, kAny, 0, 0, kAny, kAny},
        {"damaged: the largest numbers", "2147483647", "-2147483648", "1024", "768", screen, kAny, kAny, kAny, 0, 1024, kAny},
        {"caption above the top", "600", "5", "1024", "768", screen, 600, kAny, kAny, 0, kAny, kAny},
        {"outside a smaller work area", "10", "10", "1024", "768", {200, 100, 800, 600}, kAny, kAny, 200, 100, kAny, kAny},
        {"beyond a work area on a second monitor", "-9000", "300", "1024", "768", {-1280, 0, 1024, 768}, kAny, kAny, -1280, kAny, kAny, kAny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkAreaOverride work(c.work);
        DockingFrame<> f;
        ASSERT_TRUE(f.Create());
        f.frame->FloatControlBar(&f.a, CPoint(600, 300), CBRS_ALIGN_TOP);
        f.app.Idle();
        CRect rectFloated;
        f.a.GetDockingFrame()->GetWindowRect(&rectFloated);
        const CSize sizeFloated = rectFloated.Size();
        f.frame->SaveBarState("Layout");
        const std::string section = FloatingSection(f.app, "Layout");
        ASSERT_NE("", section);
        f.app.Write(section.c_str(), "XPos", c.xPos);
        f.app.Write(section.c_str(), "YPos", c.yPos);
        f.app.Write("Layout-Summary", "ScreenCX", c.screenCX);
        f.app.Write("Layout-Summary", "ScreenCY", c.screenCY);

        f.frame->LoadBarState("Layout");
        f.app.Idle();
        ASSERT_TRUE(f.a.IsFloating());
        CFrameWnd* pFloating = f.a.GetDockingFrame();
        ASSERT_TRUE(pFloating->IsWindowVisible());
        CRect rectWindow;
        pFloating->GetWindowRect(&rectWindow);
        CPoint client(0, 0);
        pFloating->ClientToScreen(&client);
        if (c.clientX != kAny) { EXPECT_EQ(c.clientX, client.x); }
        if (c.clientY != kAny) { EXPECT_EQ(c.clientY, client.y); }
        if (c.left != kAny) { EXPECT_EQ(c.left, rectWindow.left); }
        if (c.top != kAny) { EXPECT_EQ(c.top, rectWindow.top); }
        if (c.right != kAny) { EXPECT_EQ(c.right, rectWindow.right); }
        if (c.bottom != kAny) { EXPECT_EQ(c.bottom, rectWindow.bottom); }
        // Moved or not, the frame keeps the size its bar gave it.
        EXPECT_EQ(sizeFloated, rectWindow.Size());
    }
}

TEST(ToolkitFrameDockState, ADockedBarFloatsAgainWithinReachWhenItsSavedFloatingPlaceIsOffTheScreen) {
    WorkAreaOverride work({0, 0, 1024, 768});
    DockingFrame<> f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a);
    f.frame->FloatControlBar(&f.a, CPoint(600, 300), CBRS_ALIGN_TOP);
    f.a.m_pDockContext->ToggleDocking();  // docked again, remembering where it floated
    ASSERT_FALSE(f.a.IsFloating());
    f.frame->SaveBarState("Layout");
    bool bFound = false;
    for (int i = 0; i < 16 && !bFound; ++i) {
        const std::string section = "Layout-Bar" + std::to_string(i);
        if (f.app.Read(section.c_str(), "BarID") != std::to_string(ID_TOOLKIT_BAR_A)) continue;
        ASSERT_EQ("1", f.app.Read(section.c_str(), "Docking"));
        f.app.Write(section.c_str(), "MRUFloatXPos", "40000");
        f.app.Write(section.c_str(), "MRUFloatYPos", "40000");
        bFound = true;
    }
    ASSERT_TRUE(bFound);

    f.frame->LoadBarState("Layout");
    f.app.Idle();
    ASSERT_FALSE(f.a.IsFloating());
    f.a.m_pDockContext->ToggleDocking();
    ASSERT_TRUE(f.a.IsFloating());
    CRect rectWindow;
    f.a.GetDockingFrame()->GetWindowRect(&rectWindow);
    EXPECT_EQ(CPoint(1024, 768), rectWindow.BottomRight());
}
