// Captioned control bars: the caption strip hands mouse input to its bar in the bar's own
// coordinates, shows while the bar is docked and hides while it floats, and at most one
// caption of the process looks active: the one of the bar the user last worked in, across
// frames of different threads; a frame that is deactivated takes its caption's activity
// along. A long caption pushes the bar's toolbar from the caption row to below it.
#include <gtest/gtest.h>

#include <afxext.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "classes/win32/gui/bars/gui_captioned_control_bar.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/bars/gui_toolbar_control_bar.h"
#include "support/frame_test_app.h"
#include "support/geometry_print.h"
#include "support/message_pump.h"

namespace {

// A bar that keeps the mouse messages it gets instead of acting on them.
class Recording_Bar : public Gui_Captioned_ControlBar {
public:
    struct Mouse {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Mouse> mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL) {
            mouse.push_back({message, wParam, lParam});
            return 0;
        }
        return Gui_Captioned_ControlBar::WindowProc(message, wParam, lParam);
    }
};

// A docking main frame with captioned bars docked at the top, made and destroyed on the
// calling thread.
struct Bar_Frame {
    Gui_MainFrame* frame = nullptr;
    std::vector<std::unique_ptr<Gui_Captioned_ControlBar>> bars;

    bool Create(int barCount, std::function<Gui_Captioned_ControlBar*()> make = [] { return new Recording_Bar; }) {
        frame = new Gui_MainFrame(true);
        if (!frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW)) return false;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        for (int i = 0; i < barCount; ++i) {
            bars.emplace_back(make());
            Gui_Captioned_ControlBar* bar = bars.back().get();
            if (!bar->Create(frame, "bar", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, AFX_IDW_CONTROLBAR_FIRST + 0x60 + i))
                return false;
            bar->setText(i == 0 ? "Chat" : "Files");
            bar->EnableDocking(CBRS_ALIGN_ANY);
            frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_TOP, 0, i, 1.0f, 120);
        }
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        return true;
    }
    ~Bar_Frame() {
        bars.clear();
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
};

bool IsActive(Gui_Captioned_ControlBar* bar) { return bar->getCaptionBar().isActive(); }

// Waits until only `active` (or none) of the bars shows an active caption.
bool OnlyActive(const std::vector<Gui_Captioned_ControlBar*>& bars, Gui_Captioned_ControlBar* active) {
    return kv_test::PumpUntil([&] {
        for (Gui_Captioned_ControlBar* bar : bars)
            if (IsActive(bar) != (bar == active)) return false;
        return true;
    });
}

class CaptionBars : public ::testing::Test {
protected:
    void TearDown() override { Gui_Caption_Bar::clearActive(); }
    kv_test::FrameTestApp m_app{"CaptionBars"};
};

}  // namespace

TEST_F(CaptionBars, MouseInputOnTheCaptionReachesTheBarInTheBarsCoordinates) {
    Bar_Frame f;
    ASSERT_TRUE(f.Create(1));
    auto* bar = static_cast<Recording_Bar*>(f.bars[0].get());
    Gui_Caption_Bar& caption = bar->getCaptionBar();
    ASSERT_TRUE(bar->isCaptionShown());
    const struct Case {
        UINT message;
        bool screenPoint;
    } cases[] = {{WM_MOUSEMOVE, false}, {WM_RBUTTONDOWN, false}, {WM_MBUTTONUP, false}, {WM_LBUTTONDBLCLK, false},
                 {WM_MOUSEWHEEL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        bar->mouse.clear();
        caption.SendMessage(c.message, MK_LBUTTON, MAKELPARAM(7, 4));
        kv_test::PumpPending();
        ASSERT_EQ(1u, bar->mouse.size());
        EXPECT_EQ(c.message, bar->mouse[0].message);
        EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), bar->mouse[0].wParam);
        POINT expected = {7, 4};
        if (!c.screenPoint) ::MapWindowPoints(caption.m_hWnd, bar->m_hWnd, &expected, 1);
        EXPECT_EQ(CPoint(expected), CPoint(static_cast<short>(LOWORD(bar->mouse[0].lParam)),
                                           static_cast<short>(HIWORD(bar->mouse[0].lParam))));
    }
    // The strip lies inside the bar, away from its corner: the two coordinates differ.
    POINT corner = {0, 0};
    ::MapWindowPoints(caption.m_hWnd, bar->m_hWnd, &corner, 1);
    EXPECT_NE(CPoint(0, 0), CPoint(corner));
}

TEST_F(CaptionBars, TheCaptionShowsWhileDockedAndHidesWhileFloating) {
    Bar_Frame f;
    ASSERT_TRUE(f.Create(1));
    Gui_Captioned_ControlBar* bar = f.bars[0].get();
    EXPECT_TRUE(bar->isCaptionShown());
    EXPECT_TRUE(bar->getCaptionBar().IsWindowVisible());
    f.frame->FloatControlBar(bar, CPoint(300, 300), CBRS_ALIGN_TOP);
    EXPECT_FALSE(bar->isCaptionShown());
    EXPECT_FALSE(bar->getCaptionBar().IsWindowVisible());
    f.frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    f.frame->RecalcLayout();
    EXPECT_TRUE(bar->isCaptionShown());
    EXPECT_TRUE(bar->getCaptionBar().IsWindowVisible());
    // The strip spans the bar inside its frame border, one line of caption text high.
    CRect client;
    bar->GetClientRect(&client);
    const CRect& strip = bar->getCaptionRect();
    EXPECT_EQ(::GetSystemMetrics(SM_CXFRAME), strip.left);
    EXPECT_EQ(::GetSystemMetrics(SM_CYFRAME), strip.top);
    EXPECT_EQ(client.right - ::GetSystemMetrics(SM_CXFRAME), strip.right);
    EXPECT_EQ(bar->getCaptionBar().getHeight(), strip.Height());
}

TEST_F(CaptionBars, WorkingInABarMakesItsCaptionTheOnlyActiveOne) {
    Bar_Frame f;
    ASSERT_TRUE(f.Create(2));
    Gui_Captioned_ControlBar* chat = f.bars[0].get();
    Gui_Captioned_ControlBar* files = f.bars[1].get();
    const std::vector<Gui_Captioned_ControlBar*> both = {chat, files};
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), files, 0x300));
    struct Trigger {
        const char* name;
        Gui_Captioned_ControlBar* bar;
        std::function<void(Gui_Captioned_ControlBar*)> work;
    } triggers[] = {
        {"the bar takes the focus", chat, [](Gui_Captioned_ControlBar* b) { b->SendMessage(WM_SETFOCUS); }},
        {"a child is clicked", files,
         [](Gui_Captioned_ControlBar* b) { b->SendMessage(WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(20, 50)); }},
        {"a child list takes the focus", chat,
         [](Gui_Captioned_ControlBar* b) {
             NMHDR header = {b->m_hWnd, 0x301, static_cast<UINT>(NM_SETFOCUS)};
             b->SendMessage(WM_NOTIFY, 0x301, reinterpret_cast<LPARAM>(&header));
         }},
        {"a child edit takes the focus", files,
         [&](Gui_Captioned_ControlBar* b) {
             b->SendMessage(WM_COMMAND, MAKEWPARAM(0x300, EN_SETFOCUS), reinterpret_cast<LPARAM>(edit.m_hWnd));
         }},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        t.work(t.bar);
        EXPECT_TRUE(OnlyActive(both, t.bar));
        EXPECT_EQ(t.bar->getCaptionBar().m_hWnd, Gui_Caption_Bar::activeCaption());
    }
    // The frame that goes inactive takes its bar's caption along.
    f.frame->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(OnlyActive(both, nullptr));
    EXPECT_EQ(nullptr, Gui_Caption_Bar::activeCaption());
    edit.DestroyWindow();
}

TEST_F(CaptionBars, TheActiveCaptionMovesBetweenFramesOfTwoThreads) {
    Bar_Frame here;
    ASSERT_TRUE(here.Create(1));
    Gui_Captioned_ControlBar* mine = here.bars[0].get();
    mine->SendMessage(WM_PARENTNOTIFY, WM_LBUTTONDOWN, 0);
    ASSERT_TRUE(OnlyActive({mine}, mine));

    // A frame of another user-interface thread; its bar is clicked into there.
    std::atomic<bool> ready{false}, click{false}, otherActive{false}, stop{false};
    std::thread other([&] {
        Bar_Frame there;
        if (!there.Create(1)) return;
        ready = true;
        kv_test::PumpUntil([&] { return click.load(); });
        there.bars[0]->SendMessage(WM_PARENTNOTIFY, WM_LBUTTONDOWN, 0);
        kv_test::PumpUntil([&] { return IsActive(there.bars[0].get()); });
        otherActive = IsActive(there.bars[0].get());
        kv_test::PumpUntil([&] { return stop.load(); });
    });
    kv_test::PumpUntil([&] { return ready.load(); });
    ASSERT_TRUE(ready);
    click = true;
    EXPECT_TRUE(kv_test::PumpUntil([&] { return otherActive.load(); }));
    EXPECT_TRUE(OnlyActive({mine}, nullptr)) << "the caption of this thread's bar stopped looking active";
    stop = true;
    other.join();
}

TEST_F(CaptionBars, ALongCaptionPushesTheToolbarBelowTheCaption) {
    Bar_Frame f;
    ASSERT_TRUE(f.Create(1, [] { return new Gui_ToolBar_ControlBar(true); }));
    auto* bar = static_cast<Gui_ToolBar_ControlBar*>(f.bars[0].get());
    const UINT ids[] = {52401, 52402, 52403};
    ASSERT_TRUE(bar->getToolBar()->SetButtons(ids, 3));
    const auto toolBarPlace = [&] {
        CRect rect;
        bar->getToolBar()->GetWindowRect(&rect);
        bar->ScreenToClient(&rect);
        return rect;
    };

    bar->setText("Chat");
    bar->setToolBarInCaption(true);
    const CRect caption = bar->getCaptionRect();
    CRect tool = toolBarPlace();
    // In the caption row, right-aligned; the strip ends before it.
    EXPECT_EQ(caption.right - ::GetSystemMetrics(SM_CXFRAME), tool.right) << ::testing::PrintToString(tool);
    EXPECT_LT(tool.top, caption.bottom);
    CRect strip;
    bar->getCaptionBar().GetWindowRect(&strip);
    bar->ScreenToClient(&strip);
    EXPECT_EQ(tool.left - Gui_ToolBar_ControlBar::kCaptionGap, strip.right);

    bar->setText(CString('W', 80));
    bar->setToolBarInCaption(true);
    tool = toolBarPlace();
    EXPECT_EQ(0, tool.left);
    EXPECT_EQ(bar->getCaptionRect().bottom + Gui_ToolBar_ControlBar::kCaptionGap, tool.top);
}
