// The main frame's bars: the status bar lies along the frame's bottom edge, below a bar docked
// at the bottom (the chat bar), whether it was made before the bars were docked or after.
#include <gtest/gtest.h>

#include <afxext.h>

#include "classes/win32/gui/bars/gui_captioned_control_bar.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "dtk_status_bar.h"
#include "support/frame_test_app.h"
#include "support/geometry_print.h"

namespace {

// A child's rectangle in the frame's client coordinates.
CRect PlaceIn(CWnd& frame, HWND child) {
    // A window rectangle comes in screen coordinates. Converting both corners makes it comparable
    // with GetClientRect, even for the chat bar, which sits inside a dock bar and is not a direct
    // child of the frame.
    CRect rect;
    ::GetWindowRect(child, &rect);
    frame.ScreenToClient(&rect);
    return rect;
}

}  // namespace

TEST(MainFrameLayout, TheStatusBarLiesBelowTheBarsDockedAtTheBottom) {
    kv_test::FrameTestApp app("MainFrameLayout");
    struct Case {
        const char* name;
        bool statusMadeFirst;
    };
    for (const Case& c : {Case{"status bar made before docking", true}, Case{"status bar made after docking", false}}) {
        SCOPED_TRACE(c.name);
        auto* frame = new Gui_MainFrame(true);
        ASSERT_TRUE(frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW));
        {
            // The bars go before their frame.
            DTKStatusBar status;
            const UINT indicators[] = {ID_SEPARATOR};
            // The indicators need an existing window, so && skips them when Create fails. Each
            // round calls this once, at one of the two places below.
            auto makeStatus = [&] { return status.Create(frame) && status.SetIndicators(indicators, 1); };
            if (c.statusMadeFirst) ASSERT_TRUE(makeStatus());
            // MFC hands out room along the frame's edges in the order of its child windows. A
            // status bar made after these dock bars comes later in that order, which is why both
            // orders are tried.
            frame->EnableDocking(CBRS_ALIGN_ANY);
            Gui_Captioned_ControlBar chat;
            ASSERT_TRUE(chat.Create(frame, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x20));
            chat.EnableDocking(CBRS_ALIGN_ANY);
            frame->DockControlBarEx(&chat, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 120);
            if (!c.statusMadeFirst) ASSERT_TRUE(makeStatus());
            frame->MoveWindow(40, 30, 600, 450);
            // Runs the layout at once, so the rectangles read below belong to the new size.
            frame->RecalcLayout();

            CRect client;
            frame->GetClientRect(&client);
            const CRect statusPlace = PlaceIn(*frame, status.m_hWnd);
            const HWND bottomDock = ::GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_BOTTOM);
            ASSERT_NE(nullptr, bottomDock);
            const CRect dockPlace = PlaceIn(*frame, bottomDock);
            const CRect chatPlace = PlaceIn(*frame, chat.m_hWnd);
            // An empty status bar could still meet the edge checks below, so its height is checked
            // as well.
            EXPECT_GT(statusPlace.Height(), 0);
            using ::testing::PrintToString;
            EXPECT_EQ(client.bottom, statusPlace.bottom) << "status " << PrintToString(statusPlace);
            // A rectangle's bottom is exclusive, so equal values mean the two touch without gap or
            // overlap: a status bar from 380 to 400 needs a dock bar ending at 380.
            EXPECT_EQ(statusPlace.top, dockPlace.bottom)
                << "dock bar " << PrintToString(dockPlace) << ", status " << PrintToString(statusPlace);
            EXPECT_LE(chatPlace.bottom, statusPlace.top) << "chat " << PrintToString(chatPlace);
            EXPECT_GT(chatPlace.Height(), 0);
        }
        frame->DestroyWindow();
    }
}
