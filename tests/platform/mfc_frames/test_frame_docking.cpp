// Docking in the framework's frames: dock bars per side, rows and placeholders, floating
// frames that follow their bars, the drag context's double click and drag loop, and floating
// frames that a saved layout puts back within reach.
#include <gtest/gtest.h>

#include <string>

#include "support/frame_test_bars.h"
#include "support/work_area_override.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

// Clear of the dock bars' own ids (0xE81B .. 0xE81F).
const UINT ID_BAR_A = AFX_IDW_CONTROLBAR_FIRST + 0x40;
const UINT ID_BAR_B = AFX_IDW_CONTROLBAR_FIRST + 0x41;
const UINT ID_BAR_C = AFX_IDW_CONTROLBAR_FIRST + 0x42;

struct DockingFrame {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    FixedBar a{CSize(100, 24)};
    FixedBar b{CSize(120, 24)};
    FixedBar c{CSize(90, 30)};

    bool Create(DWORD dwDockSides = CBRS_ALIGN_ANY) {
        if (!frame.Create(CSize(500, 400))) return false;
        app.m_pMainWnd = frame.get();
        frame->EnableDocking(dwDockSides);
        for (auto* pBar : {&a, &b, &c}) {
            const UINT nID = pBar == &a ? ID_BAR_A : pBar == &b ? ID_BAR_B : ID_BAR_C;
            if (!pBar->Create(frame.get(), nID, CBRS_TOP)) return false;
            pBar->EnableDocking(CBRS_ALIGN_ANY);
        }
        return true;
    }
    CDockBar* DockBar(UINT nID) { return static_cast<CDockBar*>(frame->GetControlBar(nID)); }
    // A docked alone in the top row, the frame laid out; where A stands on the screen.
    CRect DockAAlone() {
        frame->DockControlBar(&a);
        frame->RecalcLayout();
        CRect rect;
        a.GetWindowRect(&rect);
        return rect;
    }
    // Queues what a drag loop of the bar reads: the mouse moving to end (screen) and the
    // button coming up there, in the bar's client coordinates.
    static void QueueReleaseAt(CControlBar& bar, CPoint end) {
        bar.ScreenToClient(&end);
        bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(end.x, end.y));
        bar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    }
    std::string Top() { return DockBarText(DockBar(AFX_IDW_DOCKBAR_TOP), {{&a, 'A'}, {&b, 'B'}, {&c, 'C'}}); }
    std::string Left() { return DockBarText(DockBar(AFX_IDW_DOCKBAR_LEFT), {{&a, 'A'}, {&b, 'B'}, {&c, 'C'}}); }
};

}  // namespace

TEST(FrameDocking, EnableDockingMakesADockBarForEachSideAskedFor) {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    std::vector<UINT> ids;
    for (CControlBar* pBar : frame->m_listControlBars) {
        EXPECT_TRUE(pBar->IsDockBar());
        ids.push_back(static_cast<UINT>(pBar->GetDlgCtrlID()));
    }
    EXPECT_EQ((std::vector<UINT>{AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}), ids);
    // Asking again adds only the missing sides.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_EQ(4u, frame->m_listControlBars.size());
}

TEST(FrameDocking, BarsDockInRowsAndTheLayoutPlacesTheRows) {
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a);
    f.frame->DockControlBar(&f.b);
    EXPECT_EQ("|A|B|", f.Top());
    EXPECT_EQ(f.DockBar(AFX_IDW_DOCKBAR_TOP), f.a.m_pDockBar);
    EXPECT_EQ(KvGetParent(f.a.m_hWnd), f.DockBar(AFX_IDW_DOCKBAR_TOP)->m_hWnd);
    // The bar took the dock bar's side and borders.
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP), f.a.m_dwStyle & CBRS_ALIGN_ANY);
    EXPECT_EQ(static_cast<DWORD>(CBRS_BORDER_ANY), f.a.m_dwStyle & CBRS_BORDER_ANY);
    f.frame->RecalcLayout();
    // Two rows, one under the other, sharing their border lines.
    const CRect rectA = PlaceOf(&f.a);
    const CRect rectB = PlaceOf(&f.b);
    EXPECT_EQ(CRect(-2, -2, 98, 22), rectA);
    EXPECT_EQ(CRect(-2, 20, 118, 44), rectB);

    // Docked at a rectangle over the first row, to the right of A: the same row.
    CRect target(rectA.right + 10, rectA.top + 2, rectA.right + 100, rectA.bottom);
    f.DockBar(AFX_IDW_DOCKBAR_TOP)->ClientToScreen(&target);
    f.frame->DockControlBar(&f.c, AFX_IDW_DOCKBAR_TOP, &target);
    EXPECT_EQ("|AC|B|", f.Top());
}

TEST(FrameDocking, ABarLeavesAPlaceholderWhereItWasAndComesBackToIt) {
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a);
    f.frame->DockControlBar(&f.b);
    f.frame->RecalcLayout();

    f.frame->FloatControlBar(&f.a, CPoint(200, 200));
    EXPECT_EQ("|#A|B|", f.Top());
    ASSERT_TRUE(f.a.IsFloating());
    CFrameWnd* pFloating = f.a.GetDockingFrame();
    ASSERT_NE(f.frame.get(), pFloating);
    EXPECT_TRUE(pFloating->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_TRUE(pFloating->IsWindowVisible());
    EXPECT_TRUE(f.a.m_dwStyle & CBRS_FLOATING);

    // The double click docks it back where its placeholder stands.
    f.a.m_pDockContext->ToggleDocking();
    EXPECT_EQ("|A|B|", f.Top());
    EXPECT_FALSE(f.a.IsFloating());
    EXPECT_FALSE(f.a.m_dwStyle & CBRS_FLOATING);
    // Its floating frame held nothing more and is gone.
    EXPECT_EQ(4u + 3u, f.frame->m_listControlBars.size());

    // And floats again where it floated last.
    f.a.m_pDockContext->ToggleDocking();
    ASSERT_TRUE(f.a.IsFloating());
    CRect rectFloating;
    f.a.GetDockingFrame()->GetWindowRect(&rectFloating);
    EXPECT_EQ(CPoint(200, 200), rectFloating.TopLeft());
}

TEST(FrameDocking, HidingAFloatingBarHidesItsFrameAndShowingItShowsTheFrame) {
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->FloatControlBar(&f.b, CPoint(100, 100));
    CFrameWnd* pFloating = f.b.GetDockingFrame();
    ASSERT_TRUE(pFloating->IsWindowVisible());
    // The frame's close box hides the bar, and so the frame; the frame stays for the bar.
    pFloating->SendMessage(WM_CLOSE);
    EXPECT_FALSE(f.b.IsWindowVisible());
    EXPECT_FALSE(pFloating->IsWindowVisible());
    ASSERT_TRUE(::IsWindow(pFloating->m_hWnd));
    f.frame->ShowControlBar(&f.b, TRUE, FALSE);
    EXPECT_TRUE(pFloating->IsWindowVisible());
    EXPECT_TRUE(f.b.GetStyle() & WS_VISIBLE);

    // Shown later: at the next idle time.
    f.frame->ShowControlBar(&f.b, FALSE, FALSE);
    f.frame->ShowControlBar(&f.b, TRUE, TRUE);
    EXPECT_FALSE(pFloating->IsWindowVisible());
    f.app.Idle();
    EXPECT_TRUE(pFloating->IsWindowVisible());
}

TEST(FrameDocking, DraggingABarOverTheLeftDockBarDocksItThere) {
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a);
    f.frame->DockControlBar(&f.b);
    f.frame->RecalcLayout();
    // The left dock bar is empty: it catches a bar dragged onto the frame's left edge.
    CRect rectLeft;
    f.DockBar(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&rectLeft);
    CRect rectA;
    f.a.GetWindowRect(&rectA);
    const CPoint start(rectA.left + 50, rectA.top + 10);
    DockingFrame::QueueReleaseAt(f.a, CPoint(rectLeft.left + 5, rectLeft.top + 120));
    f.a.m_pDockContext->StartDrag(start);
    EXPECT_EQ("|B|", f.Top());
    EXPECT_EQ("|A|", f.Left());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), f.a.m_dwStyle & CBRS_ALIGN_ANY);
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), f.a.m_pDockContext->m_uMRUDockID);
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(FrameDocking, ADragReleasedAwayFromTheSidesFloatsTheBarUnderThePointer) {
    // Over no side, or with Ctrl held over one, the bar floats where the outline was, lying
    // as it lay (Shift: turned), and its context remembers that place for the double click.
    struct Case {
        const char* name;
        UINT nKey;       // held during the drag, 0 for none
        CSize move;      // from the press
        DWORD dwAlign;   // of the floating frame
    };
    const Case cases[] = {
        {"into the middle", 0, CSize(150, 200), CBRS_ALIGN_TOP},
        {"turned by Shift", VK_SHIFT, CSize(150, 200), CBRS_ALIGN_LEFT},
        {"Ctrl over the top row", VK_CONTROL, CSize(40, 0), CBRS_ALIGN_TOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockingFrame f;
        ASSERT_TRUE(f.Create());
        const CRect rectA = f.DockAAlone();
        const CPoint start(rectA.left + 10, rectA.top + 10);
        const CPoint end = start + c.move;
        if (c.nKey) f.a.PostMessage(WM_KEYDOWN, c.nKey, 0);
        DockingFrame::QueueReleaseAt(f.a, end);
        f.a.m_pDockContext->StartDrag(start);
        ASSERT_TRUE(f.a.IsFloating());
        EXPECT_EQ("|#A|", f.Top()) << "its place in the row is kept";
        CRect rectFrame;
        f.a.GetDockingFrame()->GetWindowRect(&rectFrame);
        EXPECT_TRUE(rectFrame.PtInRect(end)) << testing::PrintToString(rectFrame) << " does not hold "
                                             << testing::PrintToString(end);
        EXPECT_EQ(f.a.m_pDockContext->m_ptMRUFloatPos, rectFrame.TopLeft());
        EXPECT_EQ(c.dwAlign, f.a.m_pDockContext->m_dwMRUFloatStyle & CBRS_ALIGN_ANY);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST(FrameDocking, EscapeEndsADragWithNothingChanged) {
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    const CRect rectA = f.DockAAlone();
    f.a.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    f.a.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    f.a.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    f.a.m_pDockContext->StartDrag(CPoint(rectA.left + 10, rectA.top + 10));
    f.app.Idle();  // the button-up after the loop goes to the bar
    EXPECT_EQ("|A|", f.Top());
    EXPECT_FALSE(f.a.IsFloating());
}

namespace {

// A bar whose floating size is whatever a resize commits to it.
class SizingBar : public FixedBar {
public:
    SizingBar() : FixedBar(CSize(120, 40)) {}
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override {
        if ((dwMode & LM_COMMIT) && nLength >= 0) (dwMode & LM_LENGTHY ? m_size.cy : m_size.cx) = nLength;
        return m_size;
    }
};

}  // namespace

TEST(FrameDocking, ResizingAFloatingBarCommitsItsSizeAndACancelPutsTheStartSizeBack) {
    // Each step of a resize commits the size the edge asks for; a resize that ends without
    // the button coming up (Esc, the right button) leaves the bar as it began.
    struct Case {
        int nHit;
        CSize move;
        UINT endMessage;  // WM_LBUTTONUP, or what cancels
        CSize sizeAfter;
    };
    const Case cases[] = {
        {HTRIGHT, CSize(40, 10), WM_LBUTTONUP, CSize(160, 40)},
        {HTBOTTOM, CSize(10, 25), WM_LBUTTONUP, CSize(120, 65)},
        {HTRIGHT, CSize(40, 10), WM_KEYDOWN, CSize(120, 40)},
        {HTBOTTOM, CSize(10, 25), WM_KEYDOWN, CSize(120, 40)},
        {HTBOTTOM, CSize(10, 25), WM_RBUTTONDOWN, CSize(120, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit " << c.nHit << " end 0x" << std::hex << c.endMessage);
        FrameTestApp app;
        ScopedFrame<CFrameWnd> frame;
        ASSERT_TRUE(frame.Create(CSize(500, 400)));
        app.m_pMainWnd = frame.get();
        frame->EnableDocking(CBRS_ALIGN_ANY);
        SizingBar bar;
        ASSERT_TRUE(bar.Create(frame.get(), ID_BAR_A, CBRS_TOP | CBRS_SIZE_DYNAMIC));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->FloatControlBar(&bar, CPoint(200, 150));
        ASSERT_TRUE(bar.IsFloating());
        const CPoint start(300, 300);
        CPoint end(start + c.move);
        bar.ScreenToClient(&end);
        bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(end.x, end.y));
        bar.PostMessage(c.endMessage, c.endMessage == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
        bar.PostMessage(WM_LBUTTONUP, 0, 0);
        bar.m_pDockContext->StartResize(c.nHit, start);
        app.Idle();
        EXPECT_EQ(c.sizeAfter, bar.m_size);
        EXPECT_TRUE(bar.IsFloating());
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST(FrameDocking, ALayoutPutsAFloatingFrameBackWhereTheUserCanReachIt) {
    WorkAreaOverride work({100, 50, 900, 700});
    struct Case {
        const char* what;
        const char *xPos, *yPos;
        POINT corner;  // where the floating frame's window must end: its top-left or its bottom-right
        bool bTopLeft;
    };
    const Case cases[] = {
        {"saved far up and left", "-40000", "-40000", {100, 50}, true},
        {"saved far down and right", "40000", "40000", {900, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DockingFrame f;
        ASSERT_TRUE(f.Create());
        f.frame->FloatControlBar(&f.a, CPoint(400, 300));
        f.frame->SaveBarState("Layout");
        // The floating frame's dock bar is the record that floats.
        bool bFound = false;
        for (int i = 0; i < 8 && !bFound; ++i) {
            const std::string section = "Layout-Bar" + std::to_string(i);
            if (f.app.Read(section.c_str(), "Floating") != "1") continue;
            f.app.Write(section.c_str(), "XPos", c.xPos);
            f.app.Write(section.c_str(), "YPos", c.yPos);
            bFound = true;
        }
        ASSERT_TRUE(bFound);

        f.frame->LoadBarState("Layout");
        ASSERT_TRUE(f.a.IsFloating());
        CRect rectWindow;
        f.a.GetDockingFrame()->GetWindowRect(&rectWindow);
        const CPoint corner = c.bTopLeft ? rectWindow.TopLeft() : rectWindow.BottomRight();
        EXPECT_EQ(CPoint(c.corner), corner);
    }
}

TEST(FrameDocking, ADockedBarFloatsAgainWithinReachWhenItsSavedFloatingPlaceIsOffTheScreen) {
    WorkAreaOverride work({0, 0, 1024, 768});
    DockingFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->DockControlBar(&f.a);
    f.frame->FloatControlBar(&f.a, CPoint(600, 300));
    f.a.m_pDockContext->ToggleDocking();  // docked again, remembering where it floated
    ASSERT_FALSE(f.a.IsFloating());
    f.frame->SaveBarState("Layout");
    // The layout was written on a far larger screen.
    bool bFound = false;
    for (int i = 0; i < 16 && !bFound; ++i) {
        const std::string section = "Layout-Bar" + std::to_string(i);
        if (f.app.Read(section.c_str(), "BarID") != std::to_string(ID_BAR_A)) continue;
        ASSERT_EQ("1", f.app.Read(section.c_str(), "Docking"));
        f.app.Write(section.c_str(), "MRUFloatXPos", "40000");
        f.app.Write(section.c_str(), "MRUFloatYPos", "40000");
        bFound = true;
    }
    ASSERT_TRUE(bFound);

    f.frame->LoadBarState("Layout");
    ASSERT_FALSE(f.a.IsFloating());
    EXPECT_EQ(CPoint(40000, 40000), f.a.m_pDockContext->m_ptMRUFloatPos);
    // The double click floats it where the layout says, moved as far as needed to be reached.
    f.a.m_pDockContext->ToggleDocking();
    ASSERT_TRUE(f.a.IsFloating());
    CRect rectWindow;
    f.a.GetDockingFrame()->GetWindowRect(&rectWindow);
    EXPECT_EQ(CPoint(1024, 768), rectWindow.BottomRight());
}
