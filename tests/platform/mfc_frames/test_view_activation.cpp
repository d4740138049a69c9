// Views and their frame: a view hears when the frame makes it active or takes it away, and
// when the frame is activated or deactivated; a view that goes leaves the frame without an
// active view; other windows standing as the view just get the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frame_test_bars.h"

using namespace kv_test;

namespace {

// A view that writes down what it hears: "view+ A B" for OnActivateView(TRUE, A, B),
// "frame 0" for OnActivateFrame(WA_INACTIVE).
class RecordingView : public CView {
public:
    explicit RecordingView(char name, std::vector<std::string>* pLog) : m_name(name), m_pLog(pLog) {}
    ~RecordingView() override { m_pLog->push_back(std::string("gone ") + m_name); }

    void OnDraw(CDC*) override {}
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override {
        m_pLog->push_back(std::string(bActivate ? "view+ " : "view- ") + Name(pActivateView) + " " + Name(pDeactiveView));
        CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    }
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override {
        m_pLog->push_back("frame " + std::to_string(nState));
        CView::OnActivateFrame(nState, pFrameWnd);
    }

private:
    static std::string Name(CView* pView) {
        auto* pRecording = dynamic_cast<RecordingView*>(pView);
        return pRecording ? std::string(1, pRecording->m_name) : std::string("-");
    }
    char m_name;
    std::vector<std::string>* m_pLog;
};

RecordingView* MakeView(CFrameWnd* pFrame, char name, std::vector<std::string>* pLog, UINT nID) {
    auto* pView = new RecordingView(name, pLog);
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, nID)) return nullptr;
    return pView;
}

}  // namespace

TEST(ViewActivation, TheFrameTellsTheViewsItActivatesAndDeactivates) {
    FrameTestApp app;
    // Before the frame: its views write to the log when the frame takes them down.
    std::vector<std::string> log;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    RecordingView* pA = MakeView(frame.get(), 'A', &log, AFX_IDW_PANE_FIRST);
    RecordingView* pB = MakeView(frame.get(), 'B', &log, AFX_IDW_PANE_FIRST + 1);
    ASSERT_TRUE(pA && pB);

    frame->SetActiveView(pA);
    EXPECT_EQ((std::vector<std::string>{"view+ A -"}), log);
    // The same view again: nothing.
    log.clear();
    frame->SetActiveView(pA);
    EXPECT_TRUE(log.empty());
    // Another: the old one goes first.
    frame->SetActiveView(pB);
    EXPECT_EQ((std::vector<std::string>{"view- B A", "view+ B A"}), log);
    EXPECT_EQ(pB, frame->GetActiveView());
    // Without notification only the frame's view changes.
    log.clear();
    frame->SetActiveView(pA, FALSE);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pA, frame->GetActiveView());
}

TEST(ViewActivation, TheActiveViewHearsOfItsFramesActivation) {
    FrameTestApp app;
    // Before the frame: its views write to the log when the frame takes them down.
    std::vector<std::string> log;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    RecordingView* pA = MakeView(frame.get(), 'A', &log, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(pA);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "STATIC", "other", WS_POPUP, CRect(600, 0, 700, 50), nullptr, 0));
    frame->SetActiveView(pA);
    frame->SetActiveWindow();
    ASSERT_EQ(frame->m_hWnd, ::GetActiveWindow());
    // Another window becomes the active one (the user went to another program).
    log.clear();
    other.ShowWindow(SW_SHOW);
    other.SetActiveWindow();
    EXPECT_EQ((std::vector<std::string>{"frame 0"}), log);
    log.clear();
    frame->SetActiveWindow();
    // Back active: the view is activated again (as itself) before it hears of the frame.
    EXPECT_EQ((std::vector<std::string>{"view+ A A", "frame 1"}), log);
    log.clear();
    // Minimised: no activation of the view.
    frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, TRUE), 0);
    EXPECT_EQ((std::vector<std::string>{"frame 1"}), log);
    other.DestroyWindow();
}

TEST(ViewActivation, AViewThatGoesLeavesTheFrameWithoutAnActiveView) {
    FrameTestApp app;
    // Before the frame: its views write to the log when the frame takes them down.
    std::vector<std::string> log;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    RecordingView* pA = MakeView(frame.get(), 'A', &log, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(pA);
    frame->SetActiveView(pA);
    log.clear();
    pA->DestroyWindow();  // the view deletes itself
    EXPECT_EQ((std::vector<std::string>{"gone A"}), log);
    EXPECT_EQ(nullptr, frame->GetActiveView());
    frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);  // nobody to tell
    EXPECT_EQ(1u, log.size());
}

TEST(ViewActivation, AnActivatedViewTakesTheFocusOnlyInTheActiveWindow) {
    FrameTestApp app;
    // Before the frame: its views write to the log when the frame takes them down.
    std::vector<std::string> log;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    RecordingView* pA = MakeView(frame.get(), 'A', &log, AFX_IDW_PANE_FIRST);
    RecordingView* pB = MakeView(frame.get(), 'B', &log, AFX_IDW_PANE_FIRST + 1);
    ASSERT_TRUE(pA && pB);
    frame->SetActiveWindow();
    ASSERT_EQ(frame->m_hWnd, ::GetActiveWindow());
    frame->SetActiveView(pA);
    EXPECT_EQ(pA->m_hWnd, ::GetFocus());
    frame->SetActiveView(pB);
    EXPECT_EQ(pB->m_hWnd, ::GetFocus());

    // Another window is the active one: the view does not take the keyboard from it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "other", WS_POPUP | WS_VISIBLE, CRect(600, 0, 700, 50), nullptr, 0));
    other.SetActiveWindow();
    other.SetFocus();
    ASSERT_EQ(other.m_hWnd, ::GetFocus());
    frame->SetActiveView(pA);
    EXPECT_EQ(other.m_hWnd, ::GetFocus());
    other.DestroyWindow();
}
