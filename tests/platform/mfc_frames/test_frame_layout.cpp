// A frame's layout: bars take their shares of the client area by WM_SIZEPARENT and the view
// the rest, now or at idle time, with delayed shows; idle updates reach the bars' tools.
#include <gtest/gtest.h>

#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

const UINT ID_BAR_TOP = AFX_IDW_CONTROLBAR_FIRST + 20;
const UINT ID_BAR_BOTTOM = AFX_IDW_CONTROLBAR_FIRST + 21;
const UINT ID_BAR_LEFT = AFX_IDW_CONTROLBAR_FIRST + 22;
const UINT ID_ENABLED = 601;   // its frame's update handler enables it
const UINT ID_DISABLED = 602;  // ... disables it
const UINT ID_NOBODY = 603;    // no handler at all

// A frame with update handlers for two of the bar buttons' commands.
class CommandFrame : public CFrameWnd {
public:
    int m_nUpdatesOfEnabled = 0;
    int m_nCommands = 0;

protected:
    void OnCommandEnabled() { ++m_nCommands; }
    void OnUpdateEnabled(CCmdUI* pCmdUI) {
        ++m_nUpdatesOfEnabled;
        pCmdUI->Enable(TRUE);
    }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandFrame, CFrameWnd)
    ON_COMMAND(ID_ENABLED, OnCommandEnabled)
    ON_UPDATE_COMMAND_UI(ID_ENABLED, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

// A frame with a view (the pane) and three bars: 24 high at the top, 20 at the bottom, 50
// wide at the left.
struct BarredFrame {
    FrameTestApp app;
    ScopedFrame<CommandFrame> frame;
    FixedBar top{CSize(100, 24)};
    FixedBar bottom{CSize(100, 20)};
    FixedBar left{CSize(80, 50)};
    CWnd view;

    bool Create() {
        if (!frame.Create(CSize(400, 300))) return false;
        app.m_pMainWnd = frame.get();
        return top.Create(frame.get(), ID_BAR_TOP, CBRS_TOP) && bottom.Create(frame.get(), ID_BAR_BOTTOM, CBRS_BOTTOM) &&
               left.Create(frame.get(), ID_BAR_LEFT, CBRS_LEFT) &&
               view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame.get(), AFX_IDW_PANE_FIRST);
    }
};

}  // namespace

TEST(FrameLayout, BarsTakeTheirEdgesAndTheViewTheRest) {
    BarredFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->RecalcLayout();
    EXPECT_EQ(CRect(0, 0, 400, 24), PlaceOf(&f.top));
    EXPECT_EQ(CRect(0, 280, 400, 300), PlaceOf(&f.bottom));
    EXPECT_EQ(CRect(0, 24, 50, 280), PlaceOf(&f.left));
    EXPECT_EQ(CRect(50, 24, 400, 280), PlaceOf(&f.view));
    // The frame lists every bar made in it.
    EXPECT_EQ(3u, f.frame->m_listControlBars.size());
    EXPECT_EQ(&f.left, f.frame->GetControlBar(ID_BAR_LEFT));
}

TEST(FrameLayout, AQueryMovesNothingAndReportsTheRoomLeftOrTheRoomNeeded) {
    BarredFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->RecalcLayout();
    const CRect viewBefore = PlaceOf(&f.view);
    f.top.m_size.cy = 40;
    CRect left;
    f.frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &left, nullptr, TRUE);
    EXPECT_EQ(CRect(50, 40, 400, 280), left);
    CRect needed;
    f.frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &needed, nullptr, FALSE);
    // Without stretching: the top and bottom bars' heights add up (40 + 20) beside the side
    // bar's length (80); their lengths (100) beside the side bar's width (50).
    EXPECT_EQ(CRect(0, 0, 100 + 50, 80), needed);
    EXPECT_EQ(viewBefore, PlaceOf(&f.view));
    EXPECT_EQ(CRect(0, 0, 400, 24), PlaceOf(&f.top));
}

TEST(FrameLayout, ADelayedLayoutAndADelayedShowHappenAtIdleTime) {
    BarredFrame f;
    ASSERT_TRUE(f.Create());
    f.frame->RecalcLayout();
    f.top.m_size.cy = 30;
    f.frame->DelayRecalcLayout();
    EXPECT_EQ(CRect(0, 0, 400, 24), PlaceOf(&f.top));
    f.app.Idle();
    EXPECT_EQ(CRect(0, 0, 400, 30), PlaceOf(&f.top));
    EXPECT_EQ(0u, f.frame->m_nIdleFlags);

    // Hidden later: visible until the layout, then gone and its room the view's.
    f.frame->ShowControlBar(&f.top, FALSE, TRUE);
    EXPECT_TRUE(f.top.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(f.top.IsVisible());
    f.app.Idle();
    EXPECT_FALSE(f.top.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(CRect(50, 0, 400, 280), PlaceOf(&f.view));
    // Shown at once: laid out at once.
    f.frame->ShowControlBar(&f.top, TRUE, FALSE);
    EXPECT_TRUE(f.top.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(CRect(50, 30, 400, 280), PlaceOf(&f.view));
}

TEST(FrameLayout, IdleUpdatesReachABarsButtons) {
    BarredFrame f;
    ASSERT_TRUE(f.Create());
    CWnd* pEnabled = f.top.AddButton(ID_ENABLED, CRect(2, 2, 30, 20));
    CWnd* pDisabled = f.top.AddButton(ID_DISABLED, CRect(32, 2, 60, 20));
    CWnd* pNobody = f.top.AddButton(ID_NOBODY, CRect(62, 2, 90, 20));
    f.app.Idle();
    EXPECT_GE(f.top.m_nUpdates, 1);
    EXPECT_GE(f.frame->m_nUpdatesOfEnabled, 1);
    EXPECT_TRUE(pEnabled->IsWindowEnabled());
    EXPECT_FALSE(pDisabled->IsWindowEnabled());
    // Idle time disables what nobody would carry out.
    EXPECT_FALSE(pNobody->IsWindowEnabled());

    // A hidden bar's tools are not updated.
    f.frame->ShowControlBar(&f.top, FALSE, FALSE);
    const int nUpdates = f.top.m_nUpdates;
    f.app.Idle();
    EXPECT_EQ(nUpdates, f.top.m_nUpdates);
}

TEST(FrameLayout, AButtonOfABarCommandsItsFrame) {
    BarredFrame f;
    ASSERT_TRUE(f.Create());
    CWnd* pButton = f.top.AddButton(ID_ENABLED, CRect(2, 2, 30, 20));
    // The bar does not handle the click: its owner, the frame, carries the command out.
    f.top.SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENABLED, BN_CLICKED), reinterpret_cast<LPARAM>(pButton->m_hWnd));
    EXPECT_EQ(1, f.frame->m_nCommands);
}
