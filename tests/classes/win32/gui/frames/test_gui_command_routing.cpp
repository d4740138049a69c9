// Where commands go in the GUI framework's windows: the frame's command processor sees a
// command before the frame (and its view), the active view before the frame, a control
// bar's registered children are kept up to date at idle time through the bar's handlers or
// the frame's, and pop-ups shown or hidden while the frame is minimised follow it when it is
// activated again.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "classes/gui/gui_command.h"
#include "classes/win32/gui/bars/gui_control_bar.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_view.h"
#include "support/frame_test_app.h"
#include "support/message_pump.h"

namespace {

// Ids of these tests only (the command tables are process-wide).
enum : UINT {
    ID_TABLE_AND_FRAME = 52301,
    ID_VIEW_AND_FRAME,
    ID_FRAME_ONLY,
    ID_BAR_CHILD_BY_FRAME,
    ID_BAR_CHILD_BY_BAR,
    ID_BAR_CHILD_UNHANDLED,
};

std::vector<std::string> g_calls;

class Recording_Command : public Gui_Command {
public:
    Recording_Command() : Gui_Command(false) {}
    Gui_Command* clone(bool) const override { return new Recording_Command; }
    void execute() override { g_calls.push_back("command table"); }
};

class Routing_View : public Gui_View {
    DECLARE_DYNCREATE(Routing_View)
protected:
    void OnDraw(CDC*) override {}
    afx_msg void OnViewCommand() { g_calls.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(Routing_View, Gui_View)
BEGIN_MESSAGE_MAP(Routing_View, Gui_View)
    ON_COMMAND(ID_TABLE_AND_FRAME, OnViewCommand)
    ON_COMMAND(ID_VIEW_AND_FRAME, OnViewCommand)
END_MESSAGE_MAP()

class Routing_Frame : public Gui_MainFrame {
public:
    Routing_Frame() : Gui_MainFrame(true) {}

protected:
    afx_msg void OnFrameCommand(UINT nID) { g_calls.push_back("frame " + std::to_string(nID)); }
    // The frame disables one of the bar's children and has no handler for another.
    afx_msg void OnUpdateBarChild(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Routing_Frame, Gui_MainFrame)
    ON_COMMAND_RANGE(ID_TABLE_AND_FRAME, ID_FRAME_ONLY, OnFrameCommand)
    ON_UPDATE_COMMAND_UI(ID_BAR_CHILD_BY_FRAME, OnUpdateBarChild)
    ON_UPDATE_COMMAND_UI(ID_BAR_CHILD_BY_BAR, OnUpdateBarChild)
END_MESSAGE_MAP()

// A bar that checks one of its children itself.
class Routing_Bar : public Gui_ControlBar {
protected:
    afx_msg void OnUpdateOwnChild(CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Routing_Bar, Gui_ControlBar)
    ON_UPDATE_COMMAND_UI(ID_BAR_CHILD_BY_BAR, OnUpdateOwnChild)
END_MESSAGE_MAP()

class CommandRouting : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            Gui_Command_Table::Register(ID_TABLE_AND_FRAME, new Recording_Command);
            registered = true;
        }
        g_calls.clear();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Routing_View);
        m_frame = new Routing_Frame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr,
                                    0, &context));
        m_frame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override {
        if (m_frame && ::IsWindow(m_frame->m_hWnd)) m_frame->DestroyWindow();
    }
    kv_test::FrameTestApp m_app{"CommandRouting"};
    Routing_Frame* m_frame = nullptr;
};

}  // namespace

TEST_F(CommandRouting, ACommandGoesToTheCommandProcessorFirstThenTheViewThenTheFrame) {
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(Routing_View, m_frame->GetActiveView()));
    struct Case {
        UINT id;
        const char* handledBy;
    } cases[] = {
        {ID_TABLE_AND_FRAME, "command table"},
        {ID_VIEW_AND_FRAME, "view"},
        {ID_FRAME_ONLY, "frame 52303"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_calls.clear();
        m_frame->SendMessage(WM_COMMAND, c.id);
        ASSERT_EQ(1u, g_calls.size());
        EXPECT_EQ(c.handledBy, g_calls[0]);
    }
}

TEST_F(CommandRouting, TheExitCommandClosesTheFrame) {
    const HWND frame = m_frame->m_hWnd;
    m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_FALSE(::IsWindow(frame));
    m_frame = nullptr;
}

TEST_F(CommandRouting, ABarsRegisteredChildrenAreUpdatedAtIdleTime) {
    Routing_Bar bar;
    ASSERT_TRUE(bar.Create(m_frame, "bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, AFX_IDW_CONTROLBAR_FIRST + 0x50));
    CButton byFrame, byBar, unhandled, unregistered;
    ASSERT_TRUE(byFrame.Create("f", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 20, 20), &bar, ID_BAR_CHILD_BY_FRAME));
    ASSERT_TRUE(byBar.Create("b", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(20, 0, 40, 20), &bar, ID_BAR_CHILD_BY_BAR));
    ASSERT_TRUE(unhandled.Create("u", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(40, 0, 60, 20), &bar, ID_BAR_CHILD_UNHANDLED));
    ASSERT_TRUE(unregistered.Create("n", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(60, 0, 80, 20), &bar,
                                    ID_BAR_CHILD_BY_FRAME));
    bar.addUpdateChild(&byFrame);
    bar.addUpdateChild(&byBar);
    bar.addUpdateChild(&unhandled);
    m_frame->RecalcLayout();

    m_app.Idle();
    // The frame's handler: disabled. The bar's own: enabled and checked, not the frame's.
    // No handler anywhere: disabled, as a menu item would be. A child never registered: as it was.
    EXPECT_FALSE(byFrame.IsWindowEnabled());
    EXPECT_TRUE(byBar.IsWindowEnabled());
    EXPECT_EQ(BST_CHECKED, byBar.GetCheck());
    EXPECT_FALSE(unhandled.IsWindowEnabled());
    EXPECT_TRUE(unregistered.IsWindowEnabled());

    // A child that goes is forgotten.
    unhandled.DestroyWindow();
    m_app.Idle();
    EXPECT_FALSE(byFrame.IsWindowEnabled());
    bar.DestroyWindow();
}

TEST_F(CommandRouting, PopupsShownOrHiddenWhileTheFrameIsMinimisedFollowItWhenItComesBack) {
    // Pop-ups of no owner: the system's own hiding of owned pop-ups with a minimised owner
    // stays out of the picture.
    CWnd shown, hidden;
    ASSERT_TRUE(shown.CreateEx(0, "STATIC", "shown", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(hidden.CreateEx(0, "STATIC", "hidden", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    m_frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(m_frame->IsIconic());
    m_frame->ShowPopupWithFrame(&shown);
    m_frame->HidePopupWithFrame(&hidden);
    // Nothing changes while the frame is minimised.
    EXPECT_FALSE(shown.IsWindowVisible());
    EXPECT_TRUE(hidden.IsWindowVisible());
    m_frame->ShowWindow(SW_RESTORE);
    m_frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowVisible());
    // A visible frame shows and hides at once.
    m_frame->HidePopupWithFrame(&shown);
    EXPECT_FALSE(shown.IsWindowVisible());
    shown.DestroyWindow();
    hidden.DestroyWindow();
}
