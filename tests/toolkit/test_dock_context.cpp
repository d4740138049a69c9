// The toolkit bar's drag context driven through its entry points, with the mouse and key
// messages of a drag queued before the loop starts: docking on the side a bar is dropped on,
// Ctrl keeping it floating, Esc changing nothing, a floating bar that barely moved staying
// floating, resizing a floating bar both ways or one way (keys only cancel a resize), and the
// double click.
#include <gtest/gtest.h>

#include <vector>

#include "dtk_dock_context.h"
#include "dtk_mini_dock_frame_wnd.h"
#include "toolkit_docking_frame.h"

using namespace kv_test;

namespace {

CPoint CentreOf(const CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect.CenterPoint();
}

// Queues a mouse move of the captured bar to pt (screen).
void PostMoveTo(CControlBar& bar, CPoint pt) {
    bar.ScreenToClient(&pt);
    bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

void PostRelease(CControlBar& bar) { bar.PostMessage(WM_LBUTTONUP, 0, 0); }

DTKDockContext& ContextOf(CControlBar& bar) { return *dynamic_cast<DTKDockContext*>(bar.m_pDockContext); }

// A frame with A and B sharing the top row and C floating at (300, 250).
struct DragFrame : DockingFrame<> {
    bool Create() {
        if (!DockingFrame<>::Create(CSize(500, 400), EXBS_GRIPPER)) return false;
        frame->DockControlBarEx(&a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 60);
        frame->DockControlBarEx(&b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 60);
        frame->FloatControlBar(&c, CPoint(300, 250), CBRS_ALIGN_TOP);
        app.Idle();
        return c.IsFloating();
    }
};

}  // namespace

TEST(ToolkitDockContext, AFloatingBarDroppedOnASideDocksThere) {
    for (UINT nSide : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}) {
        SCOPED_TRACE(nSide);
        DragFrame f;
        ASSERT_TRUE(f.Create());
        const HWND hMini = f.c.GetDockingFrame()->m_hWnd;
        DTKDockBar* pTarget = f.DockBar(nSide);
        CRect rectTarget;
        pTarget->GetWindowRect(&rectTarget);
        // Over the top row's first bar, or on the empty left dock bar's edge.
        const CPoint drop = nSide == AFX_IDW_DOCKBAR_TOP ? CentreOf(f.a) : CPoint(rectTarget.left, rectTarget.CenterPoint().y);
        PostMoveTo(f.c, drop + CSize(0, 3));
        PostMoveTo(f.c, drop);
        PostRelease(f.c);
        ContextOf(f.c).StartDrag(CentreOf(f.c));
        f.app.Idle();
        EXPECT_EQ(pTarget, f.c.m_pDockBar);
        EXPECT_FALSE(f.c.IsFloating());
        EXPECT_FALSE(::IsWindow(hMini)) << "the emptied floating frame goes";
        EXPECT_EQ(nSide, ContextOf(f.c).m_uMRUDockID);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST(ToolkitDockContext, CtrlKeepsTheBarFloatingShiftTurnsItAndEscOrTheRightButtonChangeNothing) {
    DragFrame f;
    ASSERT_TRUE(f.Create());
    // Ctrl: the bar floats where the outline was, even over a dock bar.
    const CPoint start = CentreOf(f.a);
    f.a.PostMessage(WM_KEYDOWN, VK_CONTROL, 0);
    PostMoveTo(f.a, start + CSize(40, 10));
    PostRelease(f.a);
    ContextOf(f.a).StartDrag(start);
    f.app.Idle();
    ASSERT_TRUE(f.a.IsFloating());
    CRect rectFrame;
    f.a.GetDockingFrame()->GetWindowRect(&rectFrame);
    EXPECT_EQ(ContextOf(f.a).m_ptMRUFloatPos, rectFrame.TopLeft());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_TOP), ContextOf(f.a).m_dwMRUFloatStyle & CBRS_ALIGN_ANY);

    // Shift turns the outline: B, lying along the top, floats standing up.
    const CPoint startB = CentreOf(f.b);
    f.b.PostMessage(WM_KEYDOWN, VK_SHIFT, 0);
    PostMoveTo(f.b, CPoint(300, 330));
    PostRelease(f.b);
    ContextOf(f.b).StartDrag(startB);
    f.app.Idle();
    ASSERT_TRUE(f.b.IsFloating());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), ContextOf(f.b).m_dwMRUFloatStyle & CBRS_ALIGN_ANY);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_LEFT), f.b.m_dwStyle & CBRS_ALIGN_ANY);
    f.frame->DockControlBarEx(&f.b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 60);
    f.app.Idle();

    // Esc and the right button: B stays in its row.
    for (UINT message : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_RBUTTONDOWN)}) {
        SCOPED_TRACE(message);
        const std::string before = f.Text(AFX_IDW_DOCKBAR_TOP);
        PostMoveTo(f.b, CPoint(350, 330));
        f.b.PostMessage(message, message == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
        PostRelease(f.b);
        ContextOf(f.b).StartDrag(CentreOf(f.b));
        f.app.Idle();
        EXPECT_FALSE(f.b.IsFloating());
        EXPECT_EQ(before, f.Text(AFX_IDW_DOCKBAR_TOP));
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST(ToolkitDockContext, AFloatingBarMovedLessThanFivePixelsStaysFloating) {
    DragFrame f;
    ASSERT_TRUE(f.Create());
    // C's floating frame over the top dock bar.
    CRect rectTop;
    f.DockBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&rectTop);
    f.frame->FloatControlBar(&f.c, CPoint(rectTop.left + 60, rectTop.top + 5), CBRS_ALIGN_TOP);
    f.app.Idle();
    const CPoint start = CentreOf(f.c);
    PostMoveTo(f.c, start + CSize(2, 2));
    PostRelease(f.c);
    ContextOf(f.c).StartDrag(start);
    f.app.Idle();
    EXPECT_TRUE(f.c.IsFloating());

    // Past the threshold the same place docks it.
    PostMoveTo(f.c, start + CSize(6, 0));
    PostRelease(f.c);
    ContextOf(f.c).StartDrag(start);
    f.app.Idle();
    EXPECT_FALSE(f.c.IsFloating());
    EXPECT_EQ(f.DockBar(AFX_IDW_DOCKBAR_TOP), f.c.m_pDockBar);
}

TEST(ToolkitDockContext, ResizingAFloatingBarByACorner) {
    struct Case {
        DWORD dwExStyle;
        int nHit;
        CSize move;
        CSize grows;
    };
    const Case cases[] = {
        // A toolkit bar that sizes both ways follows both coordinates of a corner.
        {0, HTBOTTOMRIGHT, CSize(40, 30), CSize(40, 30)},
        {0, HTTOPLEFT, CSize(-20, -10), CSize(20, 10)},
        {0, HTRIGHT, CSize(25, 30), CSize(25, 0)},
        // A one-direction bar: only the height from a corner, only the width from a side.
        {EXBS_ONEDIRECTION, HTBOTTOMRIGHT, CSize(40, 30), CSize(0, 30)},
        {EXBS_ONEDIRECTION, HTLEFT, CSize(-15, 30), CSize(15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwExStyle << " hit " << c.nHit);
        DragFrame f;
        ASSERT_TRUE(f.Create());
        f.c.SetExBarStyle(c.dwExStyle, FALSE);
        const CSize before = f.c.m_sizeMRUFloat;
        const CPoint start(500, 500);
        PostMoveTo(f.c, start + c.move);
        PostRelease(f.c);
        ContextOf(f.c).StartResize(c.nHit, start);
        f.app.Idle();
        EXPECT_TRUE(f.c.IsFloating());
        EXPECT_EQ(before + c.grows, f.c.m_sizeMRUFloat);
    }
}

TEST(ToolkitDockContext, KeysDuringAResizeChangeNothingButEscCancelsIt) {
    // Ctrl and Shift belong to moving: pressed while resizing they neither keep the bar
    // floating nor turn it, and the resize ends as the mouse left it. Esc ends the loop with
    // the size the bar had.
    const struct {
        DWORD dwExStyle;
        std::vector<WPARAM> keys;
        CSize grows;
    } cases[] = {
        {0, {VK_CONTROL, VK_SHIFT}, CSize(40, 30)},
        {0, {VK_SHIFT, VK_ESCAPE}, CSize(0, 0)},
        {EXBS_ONEDIRECTION, {VK_CONTROL}, CSize(0, 30)},
        {EXBS_ONEDIRECTION, {VK_ESCAPE}, CSize(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwExStyle << " last key " << c.keys.back());
        DragFrame f;
        ASSERT_TRUE(f.Create());
        f.c.SetExBarStyle(c.dwExStyle, FALSE);
        const CSize before = f.c.m_sizeMRUFloat;
        const DWORD alignBefore = f.c.m_dwStyle & CBRS_ALIGN_ANY;
        const CPoint start(500, 500);
        PostMoveTo(f.c, start + CSize(40, 30));
        for (WPARAM key : c.keys) {
            f.c.PostMessage(WM_KEYDOWN, key, 0);
            f.c.PostMessage(WM_KEYUP, key, 0);
        }
        PostRelease(f.c);
        ContextOf(f.c).StartResize(HTBOTTOMRIGHT, start);
        f.app.Idle();
        EXPECT_TRUE(f.c.IsFloating());
        EXPECT_EQ(alignBefore, f.c.m_dwStyle & CBRS_ALIGN_ANY) << "not turned";
        EXPECT_EQ(before + c.grows, f.c.m_sizeMRUFloat);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST(ToolkitDockContext, DoubleClicksFloatADockedBarAtItsDockPlaceAndDockItBack) {
    DragFrame f;
    ASSERT_TRUE(f.Create());
    f.a.m_fWidthShare = 0.3f;
    CRect rectA;
    f.a.GetWindowRect(&rectA);
    ContextOf(f.a).ToggleDocking();
    f.app.Idle();
    ASSERT_TRUE(f.a.IsFloating());
    // Never floated before: its floating frame stands at the top-left of where it was docked.
    CRect rectFrame;
    f.a.GetDockingFrame()->GetWindowRect(&rectFrame);
    EXPECT_EQ(rectA.TopLeft(), rectFrame.TopLeft());
    EXPECT_FLOAT_EQ(0.3f, f.a.m_fSavedWidthShare);

    f.a.m_fWidthShare = 1.0f;
    ContextOf(f.a).ToggleDocking();
    f.app.Idle();
    EXPECT_FALSE(f.a.IsFloating());
    EXPECT_EQ(f.DockBar(AFX_IDW_DOCKBAR_TOP), f.a.m_pDockBar);
    EXPECT_EQ("|AB|", f.Text(AFX_IDW_DOCKBAR_TOP));
}
