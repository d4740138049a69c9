// The loop that holds the mouse during a drag (KvRunCaptureLoop), with the messages of a drag
// queued before it starts: how it ends (the step, Esc, a lost capture, the program's end),
// what reaches the step and the window, and that the mouse is given back however it ends.
#include <gtest/gtest.h>

#include <afx_capture_loop.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/message_pump.h"

using namespace kv_test;

namespace {

const UINT kNoted = WM_APP + 0x21;  // a message the window itself counts

// A window that holds the mouse in the loop and counts the kNoted messages that reach it.
class CapturingWindow : public CWnd {
public:
    int m_nNoted = 0;

    bool Create() {
        return CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr) !=
               FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kNoted) ++m_nNoted;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

std::string NameOf(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE: return "move";
    case WM_LBUTTONUP: return "up";
    case WM_RBUTTONDOWN: return "right";
    case WM_KEYDOWN: return "key";
    case kNoted: return "noted";
    default: return "other";
    }
}

// The drag's step: a move is used, the button coming up ends the drag, the right button
// cancels it, a noted message goes on to the window.
KvCaptureVerdict DragStep(const MSG& msg, std::vector<std::string>& seen) {
    seen.push_back(NameOf(msg.message));
    switch (msg.message) {
    case WM_LBUTTONUP: return KvCaptureVerdict::kDone;
    case WM_RBUTTONDOWN: return KvCaptureVerdict::kCancel;
    case kNoted: return KvCaptureVerdict::kDispatch;
    default: return KvCaptureVerdict::kUsed;
    }
}

}  // namespace

TEST(CaptureLoop, EndsAsTheStepOrEscSaysAndGivesTheMouseBack) {
    struct Case {
        const char* name;
        std::vector<UINT> queued;  // messages posted to the window before the loop
        BOOL bDone;
        std::vector<std::string> seen;  // what the step was handed
        int nNoted;                     // kNoted messages the window received
    };
    const Case cases[] = {
        {"the button comes up", {WM_MOUSEMOVE, kNoted, WM_LBUTTONUP, WM_MOUSEMOVE}, TRUE, {"move", "noted", "up"}, 1},
        {"the right button", {WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_LBUTTONUP}, FALSE, {"move", "right"}, 0},
        {"Esc never reaches the step", {WM_MOUSEMOVE, WM_KEYDOWN, WM_LBUTTONUP}, FALSE, {"move"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturingWindow window;
        ASSERT_TRUE(window.Create());
        for (UINT message : c.queued) window.PostMessage(message, message == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
        std::vector<std::string> seen;
        EXPECT_EQ(c.bDone, KvRunCaptureLoop(window.m_hWnd, [&](const MSG& msg) { return DragStep(msg, seen); }));
        EXPECT_EQ(c.seen, seen);
        EXPECT_EQ(c.nNoted, window.m_nNoted);
        EXPECT_EQ(nullptr, ::GetCapture());
        PumpPending();
        window.DestroyWindow();
    }
}

TEST(CaptureLoop, AWindowThatTakesTheMouseEndsTheLoopAtOnceAndKeepsIt) {
    CapturingWindow window, other;
    ASSERT_TRUE(window.Create());
    ASSERT_TRUE(other.Create());
    window.PostMessage(WM_MOUSEMOVE);
    window.PostMessage(WM_MOUSEMOVE);
    window.PostMessage(WM_LBUTTONUP);
    std::vector<std::string> seen;
    EXPECT_FALSE(KvRunCaptureLoop(window.m_hWnd, [&](const MSG& msg) {
        other.SetCapture();  // as a message box or another drag would
        return DragStep(msg, seen);
    }));
    EXPECT_EQ(std::vector<std::string>{"move"}, seen) << "the loop ends before the next message";
    EXPECT_EQ(other.m_hWnd, ::GetCapture());
    ::ReleaseCapture();
    PumpPending();
    window.DestroyWindow();
    other.DestroyWindow();
}

TEST(CaptureLoop, TheProgramsEndEndsTheLoopAndReachesTheRealLoop) {
    CapturingWindow window;
    ASSERT_TRUE(window.Create());
    // The quit comes once the queue holds nothing else: the step posts it at the first move.
    // A loop that missed it would read the patience's timer next and be cancelled by it.
    window.PostMessage(WM_MOUSEMOVE);
    window.SetTimer(1, kPatienceMs, nullptr);
    std::vector<std::string> seen;
    EXPECT_FALSE(KvRunCaptureLoop(window.m_hWnd, [&](const MSG& msg) {
        if (msg.message == WM_MOUSEMOVE) ::PostQuitMessage(7);
        if (msg.message == WM_TIMER) return KvCaptureVerdict::kCancel;
        return DragStep(msg, seen);
    }));
    window.KillTimer(1);
    EXPECT_EQ(std::vector<std::string>{"move"}, seen);
    EXPECT_EQ(nullptr, ::GetCapture());
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
    EXPECT_EQ(7u, msg.wParam);
    PumpPending();
    window.DestroyWindow();
}

TEST(CaptureLoop, AStepThatThrowsGivesTheMouseBack) {
    CapturingWindow window;
    ASSERT_TRUE(window.Create());
    window.PostMessage(WM_MOUSEMOVE);
    EXPECT_THROW(KvRunCaptureLoop(window.m_hWnd,
                                  [](const MSG&) -> KvCaptureVerdict { throw std::runtime_error("the step failed"); }),
                 std::runtime_error);
    EXPECT_EQ(nullptr, ::GetCapture());
    window.DestroyWindow();
}
