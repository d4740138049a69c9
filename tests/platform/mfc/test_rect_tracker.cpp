// The rectangle tracker with the messages of a move queued before it starts: where the
// rectangle ends, how a cancel puts it back, and what it asks its outline drawing to draw and
// erase (each outline erased before the next, the last one at the end).
#include <gtest/gtest.h>

#include <afx_tracker.h>

#include <string>
#include <vector>

#include "support/message_pump.h"

using namespace kv_test;

namespace {

// Records each outline request as "draw l,t,r,b", "erase l,t,r,b" or "final l,t,r,b".
class RecordingTracker : public CRectTracker {
public:
    using CRectTracker::CRectTracker;
    using CRectTracker::TrackHandle;
    std::vector<std::string> m_drawn;

    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override {
        ASSERT_NE(nullptr, pDC);
        CRect rect(lpRect);
        if (pWndClipTo && pWnd) pWnd->MapWindowPoints(pWndClipTo, &rect);
        const char* what = m_bFinalErase ? "final " : m_bErase ? "erase " : "draw ";
        m_drawn.push_back(what + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                          std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

TEST(RectTracker, MovesTheRectangleWithTheMouseAndErasesEachOutline) {
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, LPARAM>> queued;  // posted to the window before the move
        BOOL bTracked;
        CRect rectAfter;
        std::vector<std::string> drawn;
    };
    // The rectangle 10,10 - 30,25, taken at 15,15.
    const Case cases[] = {
        {"moved and released",
         {{WM_MOUSEMOVE, At(20, 17)}, {WM_MOUSEMOVE, At(20, 17)}, {WM_MOUSEMOVE, At(45, 35)}, {WM_LBUTTONUP, At(47, 36)}},
         TRUE, CRect(42, 31, 62, 46),
         {"draw 15,12,35,27", "erase 15,12,35,27", "draw 40,30,60,45", "final 40,30,60,45"}},
        {"released without a move", {{WM_LBUTTONUP, At(15, 15)}}, TRUE, CRect(10, 10, 30, 25), {}},
        {"the right button puts it back",
         {{WM_MOUSEMOVE, At(5, 5)}, {WM_RBUTTONDOWN, At(5, 5)}, {WM_LBUTTONUP, At(5, 5)}},
         FALSE, CRect(10, 10, 30, 25), {"draw 0,0,20,15", "final 0,0,20,15"}},
        {"Esc puts it back",
         {{WM_MOUSEMOVE, At(25, 25)}, {WM_KEYDOWN, VK_ESCAPE}, {WM_LBUTTONUP, At(25, 25)}},
         FALSE, CRect(10, 10, 30, 25), {"draw 20,20,40,35", "final 20,20,40,35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                    nullptr));
        for (const auto& [message, lParam] : c.queued)
            window.PostMessage(message, message == WM_KEYDOWN ? static_cast<WPARAM>(lParam) : 0,
                               message == WM_KEYDOWN ? 0 : lParam);
        RecordingTracker tracker(CRect(10, 10, 30, 25), CRectTracker::hatchedBorder);
        EXPECT_EQ(c.bTracked, tracker.Track(&window, CPoint(15, 15)));
        EXPECT_EQ(c.rectAfter, tracker.m_rect);
        EXPECT_EQ(c.drawn, tracker.m_drawn);
        EXPECT_EQ(nullptr, ::GetCapture());
        PumpPending();
        window.DestroyWindow();
    }
}

TEST(RectTracker, TheOutlineOnAClipWindowIsInItsCoordinatesAndOnlyTheMiddleIsTracked) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 200, 150, 100, 100, nullptr,
                                nullptr));
    CPoint origin(0, 0);
    window.ClientToScreen(&origin);
    window.PostMessage(WM_MOUSEMOVE, 0, At(25, 15));
    window.PostMessage(WM_LBUTTONUP, 0, At(25, 15));
    RecordingTracker tracker(CRect(10, 10, 30, 25), CRectTracker::hatchedBorder);
    EXPECT_TRUE(tracker.Track(&window, CPoint(15, 15), FALSE, CWnd::GetDesktopWindow()));
    const std::string onScreen = std::to_string(origin.x + 20) + "," + std::to_string(origin.y + 10) + "," +
                                 std::to_string(origin.x + 40) + "," + std::to_string(origin.y + 25);
    EXPECT_EQ((std::vector<std::string>{"draw " + onScreen, "final " + onScreen}), tracker.m_drawn);
    EXPECT_EQ(CRect(20, 10, 40, 25), tracker.m_rect);

    // A sizing handle is not tracked: the rectangle stays and the queue is left alone.
    window.PostMessage(WM_LBUTTONUP, 0, At(60, 60));
    RecordingTracker corner(CRect(10, 10, 30, 25), CRectTracker::hatchedBorder);
    EXPECT_FALSE(corner.TrackHandle(0, &window, CPoint(10, 10), nullptr));
    EXPECT_EQ(CRect(10, 10, 30, 25), corner.m_rect);
    EXPECT_TRUE(corner.m_drawn.empty());
    PumpPending();
    window.DestroyWindow();
}
