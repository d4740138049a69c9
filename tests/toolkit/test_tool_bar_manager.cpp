// The toolbar manager: ids and names of the toolbars the user makes, the look options and
// the large buttons applied to every bar, customise mode and the frame lock, "WM_BARNOTIFY",
// a check button toggled in every bar, a user toolbar made again from a saved layout, and
// where dropped buttons go (moved, copied, removed; the gaps between groups opened and closed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dtk_custom_tool_bar.h"
#include "dtk_dock_state.h"
#include "dtk_frame_wnd.h"
#include "dtk_tool_bar_manager.h"
#include "support/frame_test_bars.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

// Puts a toolbar manager, a docking frame and an application together in ManagedFrame, then checks
// what the manager's calls leave in the bars, their windows and their button lists. Bars come from
// AddBar, which links a test's own object to the manager, or from the manager's CreateUserToolBar.
// The drop tests read button rectangles to find their drop points, so the layout is recalculated
// after the buttons are set and before a point is taken. In the button lists an id of 0 is a gap
// between groups.
const UINT ID_BUILT_IN = AFX_IDW_CONTROLBAR_FIRST + 0x61;

// Records every "WM_BARNOTIFY" it gets as "id:event".
class NotifyWindow : public CWnd {
public:
    // Kept in order of arrival, wParam before the colon and lParam after it: "59424:2" is event 2
    // of bar 59424.
    std::vector<std::string> m_events;
    BOOL Create() { return CreateEx(0, "STATIC", "notify", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message number comes from a call, so it is compared here instead of being listed in
        // a message map by a constant.
        if (message == DTKBarNotifyMessage()) {
            m_events.push_back(std::to_string(wParam) + ":" + std::to_string(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Members are destroyed in reverse order: manager, frame, application. A bar declared after this
// object in a test is destroyed before all three.
struct ManagedFrame {
    FrameTestApp app{"ToolBarManager"};
    ScopedFrame<DTKFrameWnd> frame;
    DTKToolBarManager manager;

    // The frame window has to exist before docking is enabled and the manager is set up on it.
    // With lpszLarge null the manager has no large strip, and large buttons then show the normal
    // images.
    bool Create(LPCTSTR lpszLarge = nullptr) {
        if (!frame.Create(CSize(500, 300))) return false;
        app.m_pMainWnd = frame.get();
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->SetControlBarManager(&manager);
        return manager.SetUp(frame.get(), MAKEINTRESOURCE(IDR_CUSTOM_TOOLBAR), lpszLarge) != FALSE;
    }
    // A built-in bar of the manager, docked at the top.
    bool AddBar(DTKCustomToolBar& bar, UINT nID, const std::vector<UINT>& ids) {
        // Linked before Create, so the bar already knows its manager while its window is being
        // made.
        bar.m_pToolBarManager = &manager;
        if (!bar.Create(0, frame.get(), WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, nID, "Built-in"))
            return false;
        manager.ApplyBitmapToBar(&bar);
        // An id of 0 in the list makes a separator.
        bar.SetButtons(ids.data(), static_cast<int>(ids.size()));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        return true;
    }
};

CString Title(CWnd* pWnd) {
    CString title;
    pWnd->GetWindowText(title);
    return title;
}

}  // namespace

TEST(ToolkitToolBarManager, ANewUserToolBarTakesTheFirstFreeIdAndItsNumber) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar* pFirst = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(59424, pFirst->GetDlgCtrlID());
    EXPECT_EQ(CString("ToolBar1"), Title(pFirst));
    DTKCustomToolBar* pSecond = f.manager.CreateUserToolBar("Mine");
    // A bar with a name of its own still uses up an id and its number: "Mine" holds 59425, so this
    // one gets 59426.
    DTKCustomToolBar* pThird = f.manager.CreateUserToolBar();
    ASSERT_TRUE(pSecond && pThird);
    EXPECT_EQ(CString("Mine"), Title(pSecond));
    EXPECT_EQ(59426, pThird->GetDlgCtrlID());
    // With 59424 and 59426 taken, the next is 59425, number 2.
    pSecond->DestroyWindow();
    DTKCustomToolBar* pAgain = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pAgain);
    // The number in the name follows from the id, counted from 59424 as 1: 59425 gives "ToolBar2",
    // although two other bars exist.
    EXPECT_EQ(59425, pAgain->GetDlgCtrlID());
    EXPECT_EQ(CString("ToolBar2"), Title(pAgain));
    // New bars take the manager's images, a style with tool tips and docking everywhere.
    EXPECT_EQ(16, pAgain->m_sizeImage.cx);
    EXPECT_TRUE(pAgain->GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_ANY), pAgain->m_dwDockStyle & CBRS_ALIGN_ANY);
}

TEST(ToolkitToolBarManager, NoToolBarIsMadeOnceEveryUserIdIsTaken) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    int nMade = 0;
    DTKCustomToolBar* pLast = nullptr;
    while (DTKCustomToolBar* pBar = f.manager.CreateUserToolBar()) {
        pLast = pBar;
        // Ends the loop if the manager never runs out; the count check below then fails instead of
        // the test hanging.
        if (++nMade > 300) break;
    }
    // 224 ids, 59424 to 59647. ID_BUILT_IN is 59392 + 97 = 59489 and lies in this range, so the
    // count relies on no built-in bar being added here.
    EXPECT_EQ(59648 - 59424, nMade);
    ASSERT_NE(nullptr, pLast);
    EXPECT_EQ(59647, pLast->GetDlgCtrlID());
}

TEST(ToolkitToolBarManager, LargeButtonsLoadTheLargeStripOrWithoutOneTheNormal) {
    {
        // The inner scope destroys this bar, frame and manager before the second set, which has a
        // large strip, is made.
        ManagedFrame f;
        ASSERT_TRUE(f.Create());
        DTKCustomToolBar bar;
        ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW, ID_TEST_OPEN}));
        // The bar already has its buttons, so the call has to reach existing bars and not just
        // later ones.
        f.manager.SetLargeButtons(TRUE);
        EXPECT_EQ(CSize(16, 15), bar.m_sizeImage);
        EXPECT_EQ(23, bar.GetButton(0)->m_cx);
    }
    ManagedFrame f;
    ASSERT_TRUE(f.Create(MAKEINTRESOURCE(IDR_CUSTOM_TOOLBAR_LARGE)));
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW, ID_TEST_OPEN}));
    f.manager.SetLargeButtons(TRUE);
    EXPECT_EQ(CSize(32, 30), bar.m_sizeImage);
    // A button is 7 pixels larger than its image each way: 32 + 7 = 39 wide and 30 + 7 = 37 tall,
    // against 16 + 7 = 23 for the normal strip.
    EXPECT_EQ(39, bar.GetButton(0)->m_cx);
    EXPECT_EQ(37, bar.GetButton(0)->m_cy);
    f.manager.SetLargeButtons(FALSE);
    EXPECT_EQ(CSize(16, 15), bar.m_sizeImage);
}

TEST(ToolkitToolBarManager, LookOptionsAndCustomiseModeReachEveryBar) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW}));
    DTKCustomToolBar* pUser = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pUser);
    // Set after both bars were made, so each option has to be passed on to bars that exist. The
    // bar made further down has to pick the same options up at its creation.
    f.manager.SetToolTips(FALSE);
    f.manager.SetCoolLook(TRUE);
    f.manager.SetCustomizeMode(TRUE);
    for (DTKCustomToolBar* pBar : {&bar, pUser}) {
        EXPECT_FALSE(pBar->GetBarStyle() & CBRS_TOOLTIPS);
        EXPECT_EQ(static_cast<DWORD>(EXBS_FLATBORDERS | EXBS_GRIPPER),
                  pBar->GetExBarStyle() & (EXBS_FLATBORDERS | EXBS_GRIPPER));
        EXPECT_TRUE(pBar->m_bCustomizeMode);
    }
    // A bar made in customise mode with the cool look gets both.
    DTKCustomToolBar* pNew = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pNew);
    EXPECT_TRUE(pNew->m_bCustomizeMode);
    EXPECT_TRUE(pNew->GetExBarStyle() & EXBS_FLATBORDERS);
    EXPECT_FALSE(pNew->GetBarStyle() & CBRS_TOOLTIPS);
    f.manager.SetCustomizeMode(FALSE);
    EXPECT_FALSE(bar.m_bCustomizeMode);
}

TEST(ToolkitToolBarManager, TheFrameLockKeepsOtherChildrenDisabledUntilUnlocked) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW}));
    CWnd edit;
    // An ordinary child that is not a bar, to show what the lock shuts off.
    ASSERT_TRUE(edit.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 100, 100, 120), f.frame.get(), 4242));
    // A modal customise dialog has disabled the frame.
    f.frame->EnableWindow(FALSE);
    // Children of a disabled window get no mouse input, so the bars can be worked on only if the
    // frame is enabled again. The lock does that and disables the other children one by one,
    // leaving the dock bars enabled.
    f.manager.LockFrameForCustomize();
    EXPECT_TRUE(f.manager.IsFrameLocked());
    EXPECT_TRUE(f.frame->IsWindowEnabled());
    EXPECT_FALSE(edit.IsWindowEnabled());
    EXPECT_TRUE(f.frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->IsWindowEnabled());
    f.manager.UnlockFrame();
    EXPECT_FALSE(f.manager.IsFrameLocked());
    // Unlocking restores the state found at the lock: the frame disabled as the dialog left it,
    // the edit control enabled.
    EXPECT_FALSE(f.frame->IsWindowEnabled());
    EXPECT_TRUE(edit.IsWindowEnabled());
    f.frame->EnableWindow(TRUE);
}

TEST(ToolkitToolBarManager, BarEventsReachTheNotifyWindows) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    NotifyWindow notify;
    ASSERT_TRUE(notify.Create());
    f.manager.AddNotifyWindow(&notify);
    DTKCustomToolBar* pUser = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pUser);
    pUser->ShowWindow(SW_HIDE);
    pUser->ShowWindow(SW_SHOW);
    pUser->DestroyWindow();
    // Made (shown while being made is not told), hidden, shown, hidden as it is destroyed,
    // destroyed.
    const std::vector<std::string> expected = {"59424:2", "59424:1", "59424:0", "59424:1", "59424:3"};
    // No messages are pumped before this comparison, so the events have to arrive during the calls
    // that cause them.
    EXPECT_EQ(expected, notify.m_events);
    // The manager outlives notify, which is declared after it, so the window is taken off the list
    // before it is destroyed.
    f.manager.RemoveNotifyWindow(&notify);
    f.manager.CreateUserToolBar();
    EXPECT_EQ(expected.size(), notify.m_events.size());
    notify.DestroyWindow();
}

TEST(ToolkitToolBarManager, ACheckButtonTogglesItsIdInEveryBar) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW, ID_TEST_OPEN}));
    DTKCustomToolBar* pUser = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pUser);
    const UINT ids[] = {ID_TEST_OPEN};
    pUser->SetButtons(ids, 1);
    // Both Open buttons become check buttons that start out indeterminate; New stays a plain
    // button for comparison.
    for (DTKStdBtn* pBtn : {bar.GetButton(1), pUser->GetButton(0)}) pBtn->m_nStyle |= DTKBS_CHECKSTYLE | DTKBS_INDETERMINATE;
    DTKStdBtn* pPressed = pUser->GetButton(0);
    const CPoint inside = pPressed->GetRect().CenterPoint();
    // The button is pressed and released by direct calls at one point in its own bar. The release
    // returns the command id because it falls inside.
    ASSERT_TRUE(pPressed->BtnPressDown(inside));
    EXPECT_EQ(ID_TEST_OPEN, pPressed->BtnPressUp(inside));
    for (DTKStdBtn* pBtn : {bar.GetButton(1), pUser->GetButton(0)})
        EXPECT_EQ(DTKBS_CHECKED, pBtn->m_nStyle & (DTKBS_CHECKED | DTKBS_INDETERMINATE));
    EXPECT_FALSE(bar.GetButton(0)->m_nStyle & DTKBS_CHECKED);
}

TEST(ToolkitToolBarManager, AUserToolBarIsMadeAgainFromASavedLayout) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW, ID_TEST_OPEN}));
    DTKCustomToolBar* pUser = f.manager.CreateUserToolBar("Saved tools");
    ASSERT_NE(nullptr, pUser);
    const UINT ids[] = {ID_TEST_SAVE, 0, ID_TEST_NEW};
    pUser->SetButtons(ids, 3);
    f.frame->DockControlBar(pUser, AFX_IDW_DOCKBAR_TOP);
    f.frame->RecalcLayout();
    // Saved while the bar still exists and is docked, because its title and buttons have to come
    // back from this record alone.
    f.frame->SaveBarState("ManagerLayout");
    pUser->DestroyWindow();
    f.app.Idle();
    // With the old bar gone, the load below cannot simply find it; it has to make a new one.
    ASSERT_EQ(nullptr, f.frame->GetControlBar(59424));

    f.frame->LoadBarState("ManagerLayout");
    f.app.Idle();
    // Null both when no bar has the id and when the bar found is of another class, so the next
    // check covers both.
    auto* pLoaded = dynamic_cast<DTKCustomToolBar*>(f.frame->GetControlBar(59424));
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ(CString("Saved tools"), Title(pLoaded));
    ASSERT_EQ(3, pLoaded->GetButtonCount());
    EXPECT_EQ(ID_TEST_SAVE, pLoaded->GetButton(0)->m_nID);
    EXPECT_TRUE(pLoaded->GetButton(1)->IsSeparator());
    EXPECT_EQ(ID_TEST_NEW, pLoaded->GetButton(2)->m_nID);
    // The manager's strip: Save is its third image.
    EXPECT_EQ(2, pLoaded->GetButton(0)->m_nImage);
}

TEST(ToolkitToolBarManager, WhileCustomisingAFloatingBarAskedToHideLaterHidesAtOnce) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar* pUser = f.manager.CreateUserToolBar();
    ASSERT_NE(nullptr, pUser);
    f.frame->FloatControlBar(pUser, CPoint(200, 200), CBRS_ALIGN_TOP);
    f.app.Idle();
    ASSERT_TRUE(pUser->IsFloating());
    // A floating bar sits in a small frame window of its own, which has to disappear with it or an
    // empty frame would stay on the screen.
    CFrameWnd* pFloating = pUser->GetDockingFrame();
    ASSERT_TRUE(pFloating->IsWindowVisible());

    f.manager.SetCustomizeMode(TRUE);
    pUser->DelayShow(FALSE);
    EXPECT_FALSE(pUser->IsVisible());  // the hide is pending ...
    PumpPending();                     // ... and carried out by the posted message
    EXPECT_FALSE(pUser->IsWindowVisible());
    EXPECT_FALSE(pFloating->IsWindowVisible());
    // The pending flag is cleared too, so a later layout has no hide left to carry out.
    EXPECT_EQ(0u, pUser->m_nStateFlags & CControlBar::delayHide);

    // Outside customise mode the hide waits for the next layout.
    f.manager.SetCustomizeMode(FALSE);
    // The last argument asks for the bar to be shown at once and not delayed.
    f.frame->ShowControlBar(pUser, TRUE, FALSE);
    f.app.Idle();
    ASSERT_TRUE(pUser->IsWindowVisible());
    pUser->DelayShow(FALSE);
    // The same pumping that hid the bar in customise mode now leaves it visible, with the hide
    // still pending in its flags.
    PumpPending();
    EXPECT_TRUE(pUser->IsWindowVisible());
    EXPECT_TRUE(pUser->m_nStateFlags & CControlBar::delayHide);
}

TEST(ToolkitToolBarManager, ADockedBarInCustomiseModeDoesNotTakeTheActivation) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar bar;
    ASSERT_TRUE(f.AddBar(bar, ID_BUILT_IN, {ID_TEST_NEW}));
    // WM_MOUSEACTIVATE carries the hit-test code in the low word and the mouse message in the high
    // word; its wParam is the top-level parent.
    const LPARAM lParam = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    f.manager.SetCustomizeMode(TRUE);
    EXPECT_EQ(MA_NOACTIVATE, bar.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.frame->m_hWnd), lParam));
    f.manager.SetCustomizeMode(FALSE);
    EXPECT_NE(MA_NOACTIVATE, bar.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.frame->m_hWnd), lParam));
}

namespace {

// A bar that takes no drops.
class RefusingBar : public DTKCustomToolBar {
public:
    BOOL AcceptsDrops() const override { return FALSE; }
};

// Joins the ids with spaces, a gap showing as 0, so one comparison checks content and order
// together. An empty bar gives an empty string.
std::string IdsOf(const DTKCustomToolBar& bar) {
    std::string text;
    for (int i = 0; i < bar.GetButtonCount(); ++i) text += (i ? " " : "") + std::to_string(bar.GetButton(i)->m_nID);
    return text;
}

// GetRect gives client coordinates while DropButton takes a screen point. The rectangle is right
// only if the layout is up to date.
CPoint ScreenCentre(const DTKCustomToolBar& bar, int nIndex) {
    CPoint pt = bar.GetButton(nIndex)->GetRect().CenterPoint();
    bar.ClientToScreen(&pt);
    return pt;
}

// The dragged button's rectangle with the pointer at its centre.
CRect DroppedAt(CPoint pt) { return CRect(pt - CSize(11, 11), CSize(23, 22)); }

}  // namespace

TEST(ToolkitToolBarManager, ADroppedButtonMovesCopiesOrGoesAsItsDropPointSays) {
    const UINT N = ID_TEST_NEW, O = ID_TEST_OPEN, S = ID_TEST_SAVE;
    const std::string n = std::to_string(N), o = std::to_string(O), s = std::to_string(S);
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar a, b;
    ASSERT_TRUE(f.AddBar(a, ID_BUILT_IN, {N, O, S}));
    ASSERT_TRUE(f.AddBar(b, ID_BUILT_IN + 1, {S}));
    f.frame->RecalcLayout();
    f.manager.SetCustomizeMode(TRUE);
    // Gives every case the same start, New Open Save in a and Save in b. The layout is
    // recalculated because the cases read their drop points from the button rectangles.
    auto reset = [&] {
        const UINT ida[] = {N, O, S};
        const UINT idb[] = {S};
        a.SetButtons(ida, 3);
        b.SetButtons(idb, 1);
        f.frame->RecalcLayout();
    };

    {
        SCOPED_TRACE("moved inside the bar, before Save");
        reset();
        // New is taken from index 0 and put before Save: New Open Save becomes Open New Save, with
        // the moved button at index 1 and selected. The fourth argument, FALSE here, is TRUE for a
        // copy.
        a.DropButton(0, DroppedAt(ScreenCentre(a, 2)), ScreenCentre(a, 2), FALSE, FALSE);
        EXPECT_EQ(o + " " + n + " " + s, IdsOf(a));
        EXPECT_TRUE(a.GetButton(1)->m_nStyle & DTKBS_SELECTED);
        EXPECT_EQ(&a, f.manager.m_pSelectionBar);
    }
    {
        SCOPED_TRACE("onto its own place");
        reset();
        // Putting New before Open is where it already stands, so the list does not change.
        a.DropButton(0, DroppedAt(ScreenCentre(a, 1)), ScreenCentre(a, 1), FALSE, FALSE);
        EXPECT_EQ(n + " " + o + " " + s, IdsOf(a));
    }
    {
        SCOPED_TRACE("moved to the other bar, before its button");
        reset();
        a.DropButton(1, DroppedAt(ScreenCentre(b, 0)), ScreenCentre(b, 0), FALSE, FALSE);
        EXPECT_EQ(n + " " + s, IdsOf(a));
        EXPECT_EQ(o + " " + s, IdsOf(b));
        EXPECT_EQ(&b, f.manager.m_pSelectionBar);
        // The selection goes along to the other bar, and the source bar keeps none on its first
        // button.
        EXPECT_FALSE(a.GetButton(0)->m_nStyle & DTKBS_SELECTED);
    }
    {
        SCOPED_TRACE("copied to the other bar");
        reset();
        a.DropButton(1, DroppedAt(ScreenCentre(b, 0)), ScreenCentre(b, 0), TRUE, FALSE);
        EXPECT_EQ(n + " " + o + " " + s, IdsOf(a));
        EXPECT_EQ(o + " " + s, IdsOf(b));
    }
    const CPoint nowhere(900, 700);
    {
        SCOPED_TRACE("dropped on no bar: removed");
        reset();
        a.DropButton(0, DroppedAt(nowhere), nowhere, FALSE, FALSE);
        EXPECT_EQ(o + " " + s, IdsOf(a));
    }
    {
        SCOPED_TRACE("over the customise dialog: nothing");
        reset();
        CWnd dialog;
        // The window covers x 850 to 1000 and y 650 to 760, so the point (900, 700) that removed a
        // button in the case before now lies over it.
        ASSERT_TRUE(dialog.CreateEx(0, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, CRect(850, 650, 1000, 760), nullptr, 0));
        f.manager.SetCustomizeDialog(&dialog);
        a.DropButton(0, DroppedAt(nowhere), nowhere, FALSE, FALSE);
        EXPECT_EQ(n + " " + o + " " + s, IdsOf(a));
        // The manager is told to forget the dialog before its window is destroyed and the local
        // object goes out of scope.
        f.manager.SetCustomizeDialog(nullptr);
        dialog.DestroyWindow();
    }
    {
        SCOPED_TRACE("copied onto no bar: a new toolbar holds it");
        reset();
        a.DropButton(2, DroppedAt(nowhere), nowhere, TRUE, FALSE);
        EXPECT_EQ(n + " " + o + " " + s, IdsOf(a));
        // The built-in bars hold 59489 and 59490, so the first user id, 59424, is free for the new
        // bar.
        auto* pNew = dynamic_cast<DTKCustomToolBar*>(f.frame->GetControlBar(59424));
        ASSERT_NE(nullptr, pNew);
        EXPECT_EQ(s, IdsOf(*pNew));
        EXPECT_TRUE(pNew->IsFloating());
    }
}

TEST(ToolkitToolBarManager, ABarThatRefusesDropsKeepsACopyOutAndLosesNothingItself) {
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar a;
    RefusingBar b;
    ASSERT_TRUE(f.AddBar(a, ID_BUILT_IN, {ID_TEST_NEW, ID_TEST_OPEN}));
    ASSERT_TRUE(f.AddBar(b, ID_BUILT_IN + 1, {ID_TEST_SAVE}));
    f.frame->RecalcLayout();
    f.manager.SetCustomizeMode(TRUE);
    // The point lies on a bar, though one that refuses: the copy is dropped without b gaining a
    // button or a losing one.
    a.DropButton(0, DroppedAt(ScreenCentre(b, 0)), ScreenCentre(b, 0), TRUE, FALSE);
    EXPECT_EQ(2, a.GetButtonCount());
    EXPECT_EQ(1, b.GetButtonCount());
    // A move to the refusing bar still takes the button out of its source, as a drop on no bar
    // does: a goes from 2 buttons to 1 and b stays at 1.
    a.DropButton(0, DroppedAt(ScreenCentre(b, 0)), ScreenCentre(b, 0), FALSE, FALSE);
    EXPECT_EQ(1, a.GetButtonCount());
    EXPECT_EQ(1, b.GetButtonCount());
}

TEST(ToolkitToolBarManager, AButtonMovedOntoANeighbourOpensOrClosesTheGapBetweenGroups) {
    const UINT N = ID_TEST_NEW, O = ID_TEST_OPEN, S = ID_TEST_SAVE;
    struct Case {
        const char* what;
        std::vector<UINT> before;
        int nDragged;
        int nOnto;  // the button whose centre the drop points at
        std::vector<UINT> after;
        int nSelected;  // where the dropped button is selected, -1: nowhere
    };
    // Indexes count gaps as well. In N 0 O 0 S, moving O (2) onto S (4) first gives N 0 0 O S; the
    // two gaps merge, leaving N 0 O S with O at 2. In N 0 O, moving O to the front leaves a gap at
    // the end, which goes too. Moving the first button onto the next changes nothing, as a gap
    // there would stand at the front.
    const Case cases[] = {
        {"onto the button before it: moved before it", {N, O, 0, S}, 1, 0, {O, N, 0, S}, 0},
        {"onto the gap after it: into the next group", {N, O, 0, S}, 1, 2, {N, 0, O, S}, 2},
        {"onto the gap before it: the gap closes", {N, 0, O, S}, 2, 1, {N, O, S}, 1},
        {"onto the next button: a gap opens before it", {N, O, S}, 1, 2, {N, 0, O, S}, 2},
        {"onto the next button with a gap before it already: nothing", {N, 0, O, S}, 2, 3, {N, 0, O, S}, -1},
        {"the first button onto the next: nothing", {N, O, S}, 0, 1, {N, O, S}, -1},
        {"out of a group of one: no gap left doubled", {N, 0, O, 0, S}, 2, 4, {N, 0, O, S}, 2},
        {"the last group's only button to the front: no gap left at the end", {N, 0, O}, 2, 0, {O, N}, 0},
    };
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar a;
    ASSERT_TRUE(f.AddBar(a, ID_BUILT_IN, {N}));
    f.manager.SetCustomizeMode(TRUE);
    // Writes the ids in the same form as IdsOf, so the expected and actual lists compare as
    // strings.
    auto text = [](const std::vector<UINT>& ids) {
        std::string t;
        for (size_t i = 0; i < ids.size(); ++i) t += (i ? " " : "") + std::to_string(ids[i]);
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.SetButtons(c.before.data(), static_cast<int>(c.before.size()));
        // Clears the selection left by the case before; otherwise a case that expects none could
        // fail because of it.
        a.SelectButton(-1);
        f.frame->RecalcLayout();
        // Taken before the drop, which changes the buttons and so what the index refers to.
        const CPoint onto = ScreenCentre(a, c.nOnto);
        a.DropButton(c.nDragged, DroppedAt(onto), onto, FALSE, FALSE);
        EXPECT_EQ(text(c.after), IdsOf(a));
        // Goes through all the buttons, so a second selected button fails as surely as a missing
        // one; with -1 none may be selected.
        for (int i = 0; i < a.GetButtonCount(); ++i)
            EXPECT_EQ(i == c.nSelected, (a.GetButton(i)->m_nStyle & DTKBS_SELECTED) != 0) << "button " << i;
    }
}

TEST(ToolkitToolBarManager, AButtonDroppedOnTheGapOfAnotherBarEndsTheGroupBeforeIt) {
    const UINT N = ID_TEST_NEW, O = ID_TEST_OPEN, S = ID_TEST_SAVE;
    ManagedFrame f;
    ASSERT_TRUE(f.Create());
    DTKCustomToolBar a, b;
    ASSERT_TRUE(f.AddBar(a, ID_BUILT_IN, {N, O}));
    ASSERT_TRUE(f.AddBar(b, ID_BUILT_IN + 1, {S, 0, N}));
    f.frame->RecalcLayout();
    f.manager.SetCustomizeMode(TRUE);
    const CPoint gap = ScreenCentre(b, 1);
    // Coming from another bar, Open lands before the gap: S 0 N becomes S O 0 N. Within one bar, a
    // button dropped on the gap right after it goes behind that gap instead.
    a.DropButton(1, DroppedAt(gap), gap, FALSE, FALSE);
    EXPECT_EQ(std::to_string(N), IdsOf(a));
    EXPECT_EQ(std::to_string(S) + " " + std::to_string(O) + " 0 " + std::to_string(N), IdsOf(b));
}
