// The toolkit's toolbar: buttons from a toolbar resource of this program, style words, the
// idle update through its command user interface, clicks reaching the frame, and the layout
// remembered per docking state with its wrap and bisection rules.
#include <gtest/gtest.h>

#include "dtk_tool_bar.h"
#include "support/frame_test_bars.h"
#include "toolkit_docking_frame.h"
#include "toolkit_test_resources.h"

using namespace kv_test;

namespace {

const UINT ID_TOOLBAR_BAR = AFX_IDW_CONTROLBAR_FIRST + 0x50;

// A docking frame whose command handlers enable ID_TEST_NEW, check ID_TEST_OPEN as
// indeterminate (it carries that command out, so it stays enabled) and leave ID_TEST_SAVE
// without any handler; it counts the commands it gets.
class CommandFrame : public DTKFrameWnd {
public:
    int m_nNewCommands = 0;
    int m_nSaveUpdates = 0;

protected:
    afx_msg void OnNew() { ++m_nNewCommands; }
    afx_msg void OnOpen() {}
    afx_msg void OnUpdateNew(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnUpdateOpen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(2); }
    afx_msg void OnUpdateSave(CCmdUI*) { ++m_nSaveUpdates; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandFrame, DTKFrameWnd)
    ON_COMMAND(ID_TEST_NEW, OnNew)
    ON_COMMAND(ID_TEST_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_TEST_NEW, OnUpdateNew)
    ON_UPDATE_COMMAND_UI(ID_TEST_OPEN, OnUpdateOpen)
END_MESSAGE_MAP()

// A toolbar that keeps ID_TEST_SAVE up to date itself (checked).
class OwnSaveToolBar : public DTKToolBar {
protected:
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnSaveToolBar, DTKToolBar)
    ON_UPDATE_COMMAND_UI(ID_TEST_SAVE, OnUpdateSave)
END_MESSAGE_MAP()

struct ToolBarFrame {
    FrameTestApp app;
    ScopedFrame<CommandFrame> frame;

    // The frame with its dock bars and bar, loaded from toolbar resource nIDResource, docked
    // at the top.
    bool Create(DTKToolBar& bar, UINT nIDResource, DWORD dwBarStyle = CBRS_TOP) {
        if (!frame.Create(CSize(500, 300))) return false;
        app.m_pMainWnd = frame.get();
        frame->EnableDocking(CBRS_ALIGN_ANY);
        if (!bar.Create(frame.get(), WS_CHILD | WS_VISIBLE | dwBarStyle, ID_TOOLBAR_BAR)) return false;
        if (!bar.LoadToolBar(nIDResource)) return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        return true;
    }
};

// A toolbar window standing alone in a frame, with a bar style of known borders (none) so
// that its sizes can be worked out: the bar's own margins are 6 pixels at each end and 3 at
// each side (so a layout grows by 12 along the bar and 6 across).
struct LoneToolBar {
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    DTKToolBar bar;

    bool Create(UINT nIDResource, DWORD dwBarStyle) {
        if (!frame.Create(CSize(500, 300))) return false;
        app.m_pMainWnd = frame.get();
        if (!bar.Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, ID_TOOLBAR_BAR)) return false;
        if (!bar.LoadToolBar(nIDResource)) return false;
        bar.SetBarStyle(dwBarStyle);
        return true;
    }
    // The items that end a row, by index.
    std::vector<int> RowEnds() {
        std::vector<int> ends;
        for (int i = 0; i < bar.GetCount(); ++i)
            if (bar.GetButtonStyle(i) & TBBS_WRAPPED) ends.push_back(i);
        return ends;
    }
};

}  // namespace

TEST(ToolkitToolBar, LoadToolBarMakesTheResourcesButtonsAndSeparators) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_TEST_TOOLBAR, CBRS_ALIGN_TOP));
    ASSERT_EQ(4, f.bar.GetCount());
    ASSERT_EQ(4, static_cast<int>(f.bar.SendMessage(TB_BUTTONCOUNT)));
    struct Expected {
        UINT nID;
        UINT nStyle;
        int iImage;  // a separator's width
    };
    const Expected expected[] = {
        {ID_TEST_NEW, TBBS_BUTTON, 0},
        {0, TBBS_SEPARATOR, 8},
        {ID_TEST_OPEN, TBBS_BUTTON, 1},
        {ID_TEST_SAVE, TBBS_BUTTON, 2},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UINT nID = 99, nStyle = 99;
        int iImage = 99;
        f.bar.GetButtonInfo(i, nID, nStyle, iImage);
        EXPECT_EQ(expected[i].nID, nID);
        EXPECT_EQ(expected[i].nStyle, nStyle);
        EXPECT_EQ(expected[i].iImage, iImage);
    }
    EXPECT_EQ(2, f.bar.CommandToIndex(ID_TEST_OPEN));
    EXPECT_EQ(-1, f.bar.CommandToIndex(4242));
    // Sizes from the resource's image size, the button 7 pixels larger each way.
    EXPECT_EQ(CSize(16, 15), f.bar.m_sizeImage);
    EXPECT_EQ(CSize(23, 22), f.bar.m_sizeButton);
    EXPECT_NE(nullptr, f.bar.m_hbmImageWell.Get());
}

TEST(ToolkitToolBar, TheControlIsToldTheSizeOfTheButtonRecordsThisBuildPasses) {
    // A toolbar that notes what it tells its control.
    class RecordingToolBar : public DTKToolBar {
    public:
        std::vector<WPARAM> m_structSizes;
        LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == TB_BUTTONSTRUCTSIZE) m_structSizes.push_back(wParam);
            return DTKToolBar::DefWindowProc(message, wParam, lParam);
        }
    };
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create(CSize(300, 200)));
    RecordingToolBar bar;
    ASSERT_TRUE(bar.Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_TOOLBAR_BAR));
    // A 64-bit TBBUTTON: two ints, two state bytes, six reserved, a DWORD_PTR and an INT_PTR
    // (a 32-bit program's is 20 bytes).
    ASSERT_EQ(8u, sizeof(void*));
    EXPECT_EQ((std::vector<WPARAM>{32}), bar.m_structSizes);
}

TEST(ToolkitToolBar, ADisabledButtonsStyleWordHasTheDisabledBit) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_TEST_TOOLBAR, CBRS_ALIGN_TOP));
    EXPECT_EQ(0u, f.bar.GetButtonStyle(0) & TBBS_DISABLED);
    // Disabled through the control itself: the word carries 0x40000.
    f.bar.SendMessage(TB_ENABLEBUTTON, ID_TEST_NEW, MAKELPARAM(FALSE, 0));
    EXPECT_EQ(0x40000u, f.bar.GetButtonStyle(0) & 0x40000u);
    // And set through the word: the control's enabled state bit goes.
    f.bar.SetButtonStyle(2, TBBS_BUTTON | TBBS_DISABLED);
    EXPECT_FALSE(f.bar.SendMessage(TB_ISBUTTONENABLED, ID_TEST_OPEN));
    f.bar.SetButtonStyle(2, TBBS_BUTTON);
    EXPECT_TRUE(f.bar.SendMessage(TB_ISBUTTONENABLED, ID_TEST_OPEN));
}

TEST(ToolkitToolBar, AButtonIndexOutsideTheButtonsIsRefused) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_TEST_TOOLBAR, CBRS_ALIGN_TOP));
    for (int nIndex : {-1, 4, 1000}) {
        SCOPED_TRACE(nIndex);
        try {
            f.bar.GetButtonStyle(nIndex);
            ADD_FAILURE() << "no exception";
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
        try {
            f.bar.SetButtonStyle(nIndex, TBBS_BUTTON);
            ADD_FAILURE() << "no exception";
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    }
}

TEST(ToolkitToolBar, AResourceWhoseCountReachesPastItsIdsOrOfAnotherLayoutIsRefused) {
    LoneToolBar f;
    ASSERT_TRUE(f.frame.Create(CSize(300, 200)));
    ASSERT_TRUE(f.bar.Create(f.frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_TOOLBAR_BAR));
    EXPECT_FALSE(f.bar.LoadToolBar(IDR_DAMAGED_TOOLBAR));
    EXPECT_FALSE(f.bar.LoadToolBar(IDR_WINDRES_TOOLBAR));  // another layout
    EXPECT_FALSE(f.bar.LoadToolBar(4711));                 // no such resource
    EXPECT_EQ(0, static_cast<int>(f.bar.SendMessage(TB_BUTTONCOUNT)));
}

TEST(ToolkitToolBar, TheIdleUpdateEnablesAndChecksButtonsThroughTheFramesHandlers) {
    OwnSaveToolBar bar;
    ToolBarFrame f;
    ASSERT_TRUE(f.Create(bar, IDR_TEST_TOOLBAR));
    f.app.Idle();
    // A handler enabled it.
    EXPECT_EQ(0u, bar.GetButtonStyle(0) & TBBS_DISABLED);
    // A handler made it an indeterminate check box.
    EXPECT_EQ(TBBS_CHECKBOX | TBBS_INDETERMINATE, bar.GetButtonStyle(2) & (TBBS_CHECKBOX | TBBS_INDETERMINATE | TBBS_CHECKED));
    EXPECT_EQ(0u, bar.GetButtonStyle(2) & TBBS_DISABLED);
    // The bar's own handler checked it; the frame was not asked.
    EXPECT_EQ(TBBS_CHECKBOX | TBBS_CHECKED, bar.GetButtonStyle(3) & (TBBS_CHECKBOX | TBBS_CHECKED));
    EXPECT_EQ(0, f.frame->m_nSaveUpdates);

    // A plain bar: a command nobody handles is disabled at idle time.
    DTKToolBar plain;
    ToolBarFrame g;
    ASSERT_TRUE(g.Create(plain, IDR_TEST_TOOLBAR));
    g.app.Idle();
    EXPECT_EQ(TBBS_DISABLED, plain.GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_EQ(0u, plain.GetButtonStyle(0) & TBBS_DISABLED);
}

TEST(ToolkitToolBar, TheCommandUserInterfaceSetsTheButtonsStateBits) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_TEST_TOOLBAR, CBRS_ALIGN_TOP));
    DTKToolCmdUI state;
    state.m_pOther = &f.bar;
    state.m_nIndex = 2;
    state.m_nID = ID_TEST_OPEN;
    // Disabling a pressed button clears its pressed state too.
    f.bar.SetButtonStyle(2, TBBS_BUTTON | TBBS_PRESSED);
    state.Enable(FALSE);
    EXPECT_EQ(TBBS_DISABLED, f.bar.GetButtonStyle(2) & (TBBS_DISABLED | TBBS_PRESSED));
    EXPECT_TRUE(state.m_bEnableChanged);
    state.Enable(TRUE);
    EXPECT_EQ(0u, f.bar.GetButtonStyle(2) & TBBS_DISABLED);

    struct Case {
        int nCheck;
        UINT nBits;
    };
    const Case cases[] = {{1, TBBS_CHECKED}, {2, TBBS_INDETERMINATE}, {0, 0u}, {1, TBBS_CHECKED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCheck);
        state.SetCheck(c.nCheck);
        const UINT nStyle = f.bar.GetButtonStyle(2);
        EXPECT_EQ(c.nBits, nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE));
        EXPECT_EQ(TBBS_CHECKBOX, nStyle & TBBS_CHECKBOX);
    }
    // A radio is a check.
    state.SetRadio(FALSE);
    EXPECT_EQ(0u, f.bar.GetButtonStyle(2) & TBBS_CHECKED);
}

TEST(ToolkitToolBar, AClickOnAButtonReachesTheFrame) {
    // A toolbar that notes whether its control still held the mouse when it got the button's
    // release: a control that lost it before (its press cancelled by WM_CAPTURECHANGED) may
    // drop the click.
    class ReleaseNotingToolBar : public DTKToolBar {
    public:
        std::vector<bool> m_heldAtRelease;
        LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_LBUTTONUP) m_heldAtRelease.push_back(::GetCapture() == m_hWnd);
            return DTKToolBar::DefWindowProc(message, wParam, lParam);
        }
    };
    ReleaseNotingToolBar bar;
    ToolBarFrame f;
    ASSERT_TRUE(f.Create(bar, IDR_TEST_TOOLBAR));
    f.app.Idle();
    CRect rect;
    bar.GetItemRect(0, &rect);
    ASSERT_FALSE(rect.IsRectEmpty());
    const CPoint pt = rect.CenterPoint();
    // The hit test names the button, so the press is the control's and not a drag.
    EXPECT_EQ(static_cast<INT_PTR>(ID_TEST_NEW), bar.OnToolHitTest(pt, nullptr));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpUntil([&] { return f.frame->m_nNewCommands > 0; });
    EXPECT_EQ(1, f.frame->m_nNewCommands);
    EXPECT_EQ(std::vector<bool>{true}, bar.m_heldAtRelease);
    EXPECT_EQ(nullptr, ::GetCapture());
    // A separator is no tool.
    bar.GetItemRect(1, &rect);
    EXPECT_EQ(-1, bar.OnToolHitTest(rect.CenterPoint(), nullptr));
}

TEST(ToolkitToolBar, ADoubleClickOnAButtonIsTheButtonsAndOnTheBarFloatsIt) {
    DTKToolBar bar;
    ToolBarFrame f;
    ASSERT_TRUE(f.Create(bar, IDR_TEST_TOOLBAR));
    f.app.Idle();
    CRect rect;
    bar.GetItemRect(0, &rect);
    const CPoint ptButton = rect.CenterPoint();
    bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ptButton.x, ptButton.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptButton.x, ptButton.y));
    EXPECT_FALSE(bar.IsFloating());
    // On the separator: the bar itself.
    bar.GetItemRect(1, &rect);
    const CPoint ptBar = rect.CenterPoint();
    ASSERT_EQ(-1, bar.OnToolHitTest(ptBar, nullptr));
    bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ptBar.x, ptBar.y));
    EXPECT_TRUE(bar.IsFloating());
}

TEST(ToolkitToolBar, DockedAtTheTopTheLayoutIsOneRowAndComputedOnce) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_LONG_TOOLBAR, CBRS_ALIGN_TOP));
    const DWORD dwMode = LM_HORZ | LM_HORZDOCK;
    // 8 buttons of 23 and 2 separators of 8 in one row, with the margins.
    EXPECT_EQ(CSize(8 * 23 + 2 * 8 + 12, 22 + 6), f.bar.CalcDynamicLayout(-1, dwMode));
    EXPECT_TRUE(f.RowEnds().empty());
    EXPECT_FALSE(f.bar.m_bHorzDockOutOfDate);
    // A button hidden behind the bar's back: the layout is not computed again ...
    f.bar.SendMessage(TB_HIDEBUTTON, ID_LONG_FIRST, MAKELPARAM(TRUE, 0));
    EXPECT_EQ(CSize(212, 28), f.bar.CalcDynamicLayout(-1, dwMode));
    // ... until it is marked out of date.
    f.bar.MarkLayoutsOutOfDate();
    EXPECT_EQ(CSize(212 - 23, 28), f.bar.CalcDynamicLayout(-1, dwMode));
}

TEST(ToolkitToolBar, DockedAtASideEveryButtonTakesARowOfItsOwn) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_LONG_TOOLBAR, CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC));
    // Wrapped as narrow as it goes: B1 | B2 S1 | B3 | B4 | B5 S2 | B6 | B7 | B8, each
    // separator ending its row and adding two thirds of its width (5) to the height.
    const CSize size = f.bar.CalcDynamicLayout(-1, LM_VERTDOCK);
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 6, 7, 8}), f.RowEnds());
    // Turned at a side, the margins are 6 across and 12 along.
    EXPECT_EQ(CSize(23 + 6, 8 * 22 + 2 * 5 + 12), size);
    EXPECT_EQ(size, f.bar.m_sizeMRUVertDock);
    EXPECT_FALSE(f.bar.m_bVertDockOutOfDate);
    EXPECT_TRUE(f.bar.m_bHorzDockOutOfDate);
}

TEST(ToolkitToolBar, FloatingItTakesTheNarrowestWidthWithTheRowsOfTheWidthGiven) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_LONG_TOOLBAR, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | CBRS_FLOATING));
    // Given 100 (88 inside the margins), three rows: B1 B2 S1 | B3 B4 B5 S2 | B6 B7 B8. The
    // narrowest width with three rows is 69 (the second row without its separator).
    const CSize size = f.bar.CalcDynamicLayout(100, LM_HORZ | LM_COMMIT);
    EXPECT_EQ((std::vector<int>{2, 6}), f.RowEnds());
    // Stored: 69 + 12 wide, 3 rows of 22 and two separators' 5 + 6 tall; reported 2 less tall.
    EXPECT_EQ(CSize(81, 82), f.bar.m_sizeMRUFloat);
    EXPECT_EQ(81u, f.bar.m_nMRUWidth);
    EXPECT_EQ(CSize(81, 80), size);
    EXPECT_FALSE(f.bar.m_bFloatOutOfDate);
    // A query without a commit answers from what is stored.
    EXPECT_EQ(CSize(81, 82), f.bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH));
}

TEST(ToolkitToolBar, ACommittedThicknessOnlyRemembersTheLength) {
    LoneToolBar f;
    ASSERT_TRUE(f.Create(IDR_LONG_TOOLBAR, CBRS_ALIGN_TOP));
    f.bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    f.bar.CalcDynamicLayout(40, LM_HORZ | LM_HORZDOCK | LM_LENGTHY | LM_COMMIT);
    EXPECT_EQ(40, f.bar.m_sizeMRUHorzDock.cy);
    EXPECT_TRUE(f.RowEnds().empty());
}

TEST(ToolkitToolBar, AToolbarWithoutButtonsReportsTheRememberedSize) {
    LoneToolBar f;
    ASSERT_TRUE(f.frame.Create(CSize(300, 200)));
    ASSERT_TRUE(f.bar.Create(f.frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_TOOLBAR_BAR));
    f.bar.m_sizeMRUVertDock = CSize(33, 44);
    EXPECT_EQ(CSize(33, 44), f.bar.CalcDynamicLayout(-1, LM_VERTDOCK));
    EXPECT_TRUE(f.bar.m_bVertDockOutOfDate);
}

TEST(ToolkitToolBar, DockedAtTheLeftOfADockingFrameTheBarTakesItsVerticalLayout) {
    DTKToolBar bar;
    ToolBarFrame f;
    ASSERT_TRUE(f.Create(bar, IDR_LONG_TOOLBAR));
    f.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    f.frame->RecalcLayout();
    f.app.Idle();
    CRect rect;
    bar.GetWindowRect(&rect);
    // Taller than wide, as its remembered vertical size says, with a row for every button.
    EXPECT_EQ(bar.m_sizeMRUVertDock, rect.Size());
    EXPECT_GT(rect.Height(), 8 * 22);
    EXPECT_LT(rect.Width(), 2 * 23);
    CRect rectFirst, rectLast;
    bar.GetItemRect(0, &rectFirst);
    bar.GetItemRect(9, &rectLast);
    EXPECT_EQ(rectFirst.left, rectLast.left);
    EXPECT_GT(rectLast.top, rectFirst.top + 6 * 22);
}
