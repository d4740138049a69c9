// Where main frames open: the first size the work area holds with room to spare, one step in
// from its corner, each next frame one step further, back at the corner once the next would
// leave the work area; and two user-interface threads that open frames at the same moment
// never get the same place.
#include <gtest/gtest.h>

#include <afxext.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "classes/win32/gui/frames/gui_frame_cascade.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "support/geometry_print.h"
#include "support/wait.h"

namespace {

// The distance between two frames, as the system's metrics give it.
CSize Step() {
    return CSize(::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXFRAME),
                 ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME));
}

// Opens a main frame on the calling thread and returns where it opened; the frame is gone
// again afterwards.
CRect OpenFrameAndClose() {
    auto* frame = new Gui_MainFrame(true);
    if (!frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW)) return CRect();
    CRect rect;
    frame->GetWindowRect(&rect);
    frame->DestroyWindow();
    return rect;
}

class FrameCascade : public ::testing::Test {
protected:
    void SetUp() override { Gui_Frame_Cascade::process().restart(); }
    void TearDown() override {
        Gui_Frame_Cascade::process().setProbe(nullptr);
        m_workArea.reset();
        Gui_Frame_Cascade::process().restart();
    }
    void UseWorkArea(const CRect& rect) { m_workArea.emplace(Gui_Frame_Cascade::workAreaHook(), RECT(rect)); }
    std::optional<Osc_Hook_Scope<std::optional<RECT>>> m_workArea;
};

}  // namespace

TEST_F(FrameCascade, TheFirstFrameTakesTheLargestSizeTheWorkAreaHoldsWithRoomToSpare) {
    const CSize step = Step();
    struct Case {
        CRect workArea;
        CSize size;
    } cases[] = {
        {CRect(0, 0, 1024, 740), CSize(960, 710)},
        {CRect(0, 0, 800, 580), CSize(760, 560)},
        {CRect(0, 0, 640, 480), CSize(610, 450)},
        // Not strictly larger than 960 x 710 both ways: the next size.
        {CRect(0, 0, 961, 710), CSize(760, 560)},
        // A work area beside a taskbar at the left and top.
        {CRect(60, 30, 1084, 770), CSize(960, 710)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.workArea));
        Gui_Frame_Cascade::process().restart();
        UseWorkArea(c.workArea);
        const CRect expected(c.workArea.TopLeft() + CPoint(step.cx, step.cy), c.size);
        EXPECT_EQ(expected, OpenFrameAndClose());
    }
}

TEST_F(FrameCascade, AWorkAreaTooSmallForEveryFrameSizeIsFilledWhole) {
    UseWorkArea(CRect(10, 20, 510, 420));
    EXPECT_EQ(CRect(10, 20, 510, 420), OpenFrameAndClose());
}

TEST_F(FrameCascade, EachFrameOpensOneStepFurtherAndStartsAtTheCornerWhenTheNextWouldLeave) {
    const CSize step = Step();
    // The steps this work area takes: three fit, the fourth frame would reach past the bottom.
    ASSERT_GE(step.cx, 10);
    ASSERT_LE(step.cx, 30);
    ASSERT_GE(step.cy, 20);
    ASSERT_LE(step.cy, 30);
    UseWorkArea(CRect(0, 0, 1100, 800));
    const int stepsOut[] = {1, 2, 3, 0, 1};
    for (int n : stepsOut) {
        SCOPED_TRACE(n);
        EXPECT_EQ(CRect(CPoint(n * step.cx, n * step.cy), CSize(960, 710)), OpenFrameAndClose());
    }
}

TEST_F(FrameCascade, OnTheSmallestWorkAreaTheSecondFrameStartsAtTheCorner) {
    const CSize step = Step();
    UseWorkArea(CRect(0, 0, 640, 480));
    EXPECT_EQ(CRect(CPoint(step.cx, step.cy), CSize(610, 450)), OpenFrameAndClose());
    EXPECT_EQ(CRect(CPoint(0, 0), CSize(610, 450)), OpenFrameAndClose());
}

TEST_F(FrameCascade, TwoThreadsOpeningFramesAtOnceGetDifferentPlaces) {
    const CSize step = Step();
    UseWorkArea(CRect(0, 0, 1400, 1000));
    // The first thread to read the offset waits there until the second has come as far as
    // it can; a cascade without its lock would let the second read the same offset.
    std::atomic<int> arrived{0};
    std::atomic<int> inside{0};
    Osc_Event bothArrived(FALSE, TRUE), secondInside(FALSE, TRUE);
    Gui_Frame_Cascade::process().setProbe([&](Gui_Frame_Cascade::Stage stage) {
        if (stage == Gui_Frame_Cascade::Stage::BeforeLock) {
            if (++arrived == 2) bothArrived.SetEvent();
            return;
        }
        if (++inside == 1) {
            ::WaitForSingleObject(bothArrived.m_hObject, kv_test::kPatienceMs);
            // Long enough for an unlocked second thread to come in; a locked one cannot.
            ::WaitForSingleObject(secondInside.m_hObject, 300);
        } else {
            secondInside.SetEvent();
        }
    });
    CRect first, second;
    std::thread a([&] { first = OpenFrameAndClose(); });
    std::thread b([&] { second = OpenFrameAndClose(); });
    a.join();
    b.join();
    EXPECT_NE(first, second);
    const CRect one(CPoint(step.cx, step.cy), CSize(960, 710));
    const CRect two(CPoint(2 * step.cx, 2 * step.cy), CSize(960, 710));
    EXPECT_TRUE((first == one && second == two) || (first == two && second == one))
        << ::testing::PrintToString(first) << " " << ::testing::PrintToString(second);
}
