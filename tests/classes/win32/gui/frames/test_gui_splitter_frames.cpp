// Splitter frames: a frame inside a window whose client area is a static splitter with the
// grid its host describes, each pane's view made from its run-time class at the size the host
// gives it out of the room left by the bars; a host that is no window is refused before
// anything is made; and a splitter bar holds the frame below its caption row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <afxext.h>

#include <algorithm>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/bars/gui_splitter_control_bar.h"
#include "classes/win32/gui/frames/gui_splitter_frame.h"
#include "support/frame_test_app.h"
#include "support/geometry_print.h"

namespace {

class Pane_View : public Gui_View {
    DECLARE_DYNCREATE(Pane_View)
protected:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(Pane_View, Gui_View)

// A window that hosts a one-row, two-column grid and gives the first column a third.
class Host_Window : public CWnd, public Gui_Splitter_Parent_Interface {
public:
    int getColumnCount() override { return 2; }
    int getRowCount() override { return 1; }
    CRuntimeClass* getPaneViewClass(int, int) override { return RUNTIME_CLASS(Pane_View); }
    CSize getPaneSize(int row, int column, const CSize& available) override {
        offered.push_back(available);
        return CSize(column == 0 ? available.cx / 3 : available.cx - available.cx / 3, available.cy);
    }
    std::vector<CSize> offered;
};

// A host that is not a window.
class Windowless_Host : public Gui_Splitter_Parent_Interface {
public:
    int getColumnCount() override { return 2; }
    int getRowCount() override { return 1; }
    CRuntimeClass* getPaneViewClass(int, int) override { return RUNTIME_CLASS(Pane_View); }
    CSize getPaneSize(int, int, const CSize& available) override { return available; }
};

// A bar like the chat bar: two rich-edit panes, the upper one taller.
class Chat_Like_Bar : public Gui_Splitter_ControlBar {
public:
    int getColumnCount() override { return 1; }
    int getRowCount() override { return 2; }
    CRuntimeClass* getPaneViewClass(int, int) override { return RUNTIME_CLASS(Gui_Rich_Edit_View); }
    CSize getPaneSize(int row, int, const CSize& available) override {
        return CSize(available.cx, row == 0 ? available.cy * 2 / 3 : available.cy - available.cy * 2 / 3);
    }
};

CRect PlaceIn(CWnd* window, CWnd* parent) {
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

}  // namespace

TEST(SplitterFrame, ThePanesAreViewsOfTheHostsClassesAtTheSizesItGivesOutOfTheRoomLeft) {
    Host_Window host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    Gui_Splitter_Frame frame;
    // A frame of 300 by 200 pixels, all client area.
    ASSERT_TRUE(frame.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 0, nullptr));
    const int bar = frame.getSplitter().getSplitterBarWidth();
    ASSERT_GT(bar, 0);
    ASSERT_EQ(2u, host.offered.size());
    EXPECT_EQ(CSize(300 - bar, 200), host.offered[0]);
    EXPECT_EQ(CSize(300 - bar, 200), host.offered[1]);

    CWnd* left = frame.getPane(0, 0);
    CWnd* right = frame.getPane(0, 1);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    EXPECT_TRUE(left->IsKindOf(RUNTIME_CLASS(Pane_View)));
    EXPECT_TRUE(right->IsKindOf(RUNTIME_CLASS(Pane_View)));
    EXPECT_EQ(nullptr, frame.getPane(0, 2));
    // The host decided the split: a third of the room on the left, the bar, the rest.
    const int leftWidth = (300 - bar) / 3;
    EXPECT_EQ(CRect(0, 0, leftWidth, 200), PlaceIn(left, &frame.getSplitter()));
    EXPECT_EQ(CRect(leftWidth + bar, 0, 300, 200), PlaceIn(right, &frame.getSplitter()));
    // The first pane is the frame's active view, which gets its commands first.
    EXPECT_EQ(left, frame.GetActiveView());
    frame.DestroyWindow();
    host.DestroyWindow();
}

TEST(SplitterFrame, AHostThatIsNoWindowIsRefusedAndNothingIsMade) {
    Windowless_Host host;
    Gui_Splitter_Frame frame;
    bool refused = false;
    try {
        frame.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 0, nullptr);
    } catch (Exc_Bad_Cast* e) {
        refused = true;
        // The record of the exception names the interface the host lacks.
        std::ostringstream record;
        e->WriteTo(record);
        EXPECT_NE(std::string::npos, record.str().find("Gui_Splitter_Parent_Interface *")) << record.str();
        e->Delete();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(nullptr, frame.m_hWnd);
}

TEST(SplitterControlBar, HoldsTheSplitterFrameBelowItsCaptionRow) {
    kv_test::FrameTestApp app("SplitterBar");
    auto* frame = new Gui_MainFrame(true);
    ASSERT_TRUE(frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    {
        Chat_Like_Bar bar;
        ASSERT_TRUE(bar.Create(frame, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x70));
        bar.setText("Chat");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 220);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);

        Gui_Splitter_Frame* splitter = bar.getSplitterFrame();
        ASSERT_NE(nullptr, splitter);
        ASSERT_TRUE(::IsWindow(splitter->m_hWnd));
        CRect client;
        bar.GetClientRect(&client);
        CRect toolBar = PlaceIn(bar.getToolBar(), &bar);
        const int below = std::max(bar.getCaptionRect().bottom, toolBar.bottom);
        const CRect place = PlaceIn(splitter, &bar);
        EXPECT_EQ(below + Gui_Splitter_ControlBar::kFrameGap, place.top);
        EXPECT_EQ(::GetSystemMetrics(SM_CXFRAME), place.left);
        EXPECT_EQ(client.right - ::GetSystemMetrics(SM_CXFRAME), place.right);
        EXPECT_EQ(client.bottom - ::GetSystemMetrics(SM_CYFRAME), place.bottom);
        // Two rich-edit panes, each filled by its control.
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            auto* view = DYNAMIC_DOWNCAST(Gui_Rich_Edit_View, splitter->getPane(row, 0));
            ASSERT_NE(nullptr, view);
            ASSERT_NE(nullptr, view->getControl());
            CRect viewClient;
            view->GetClientRect(&viewClient);
            EXPECT_EQ(viewClient, PlaceIn(view->getControl(), view));
        }
    }
    frame->DestroyWindow();
}
