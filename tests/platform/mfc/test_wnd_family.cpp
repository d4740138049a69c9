// CWnd's family and placement: descendants, top-level parent, owner, messages to all
// descendants, coordinates, centring and styles.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/message_box_recorder.h"
#include "window_test_util.h"

namespace {

// From the WM_APP range, which the system leaves to programs, so no system message can raise the
// counts.
const UINT WM_TEST_COUNT = WM_APP + 50;

class CountingWnd : public CWnd {
public:
    int count = 0;

protected:
    afx_msg LRESULT OnCount(WPARAM, LPARAM) {
        // The message is not passed on, so the count equals the number of deliveries to this one
        // window.
        ++count;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
    ON_MESSAGE(WM_TEST_COUNT, OnCount)
END_MESSAGE_MAP()

// top > middle (id 1) > inner (id 2), all with objects; top > a system static (id 3)
// without one.
class FamilyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: each window needs the handle of its parent, so the family is built
        // from the top down.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(middle.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 150), &top, 1));
        ASSERT_TRUE(inner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 50, 50), &middle, 2));
        // Made directly through the system, so no CWnd object is attached to it. Being a child, it
        // is destroyed along with top's window.
        hPlain = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, top.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(3)), nullptr, nullptr);
        ASSERT_NE(nullptr, hPlain);
    }

    // Members are destroyed in reverse order, so inner and middle go before the window that
    // contains them.
    CountingWnd top;
    CountingWnd middle;
    CountingWnd inner;
    HWND hPlain = nullptr;
};

}  // namespace

TEST_F(FamilyTest, DescendantsAndAncestors) {
    // The search goes below the direct children: id 2 lies inside middle.
    EXPECT_EQ(&inner, top.GetDescendantWindow(2));
    EXPECT_EQ(&inner, top.GetDescendantWindow(2, TRUE));
    EXPECT_EQ(nullptr, top.GetDescendantWindow(3, TRUE));  // no object: not found when only objects count
    // Without the flag a bare window is found too; there is no object of the test to compare with,
    // so the handles are compared.
    EXPECT_EQ(hPlain, top.GetDescendantWindow(3)->m_hWnd);
    EXPECT_EQ(nullptr, top.GetDescendantWindow(99));
    EXPECT_EQ(&top, inner.GetTopLevelParent());
    EXPECT_EQ(&top, inner.GetParentOwner());
    EXPECT_EQ(&middle, inner.GetParent());
    EXPECT_TRUE(top.IsChild(&inner));
    EXPECT_EQ(&middle, inner.GetOwner());  // a child's owner is its parent unless set
    inner.SetOwner(&top);
    EXPECT_EQ(&top, inner.GetOwner());
}

TEST_F(FamilyTest, MessagesToAllDescendants) {
    // Not deep: only direct children are reached, so middle counts 1 and inner 0. The sender
    // itself gets nothing.
    top.SendMessageToDescendants(WM_TEST_COUNT, 0, 0, FALSE);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), (std::vector<int>{top.count, middle.count, inner.count}));
    // Deep by default. The counts add up over the calls: {0, 1, 0} plus one each for middle and
    // inner makes {0, 2, 1}.
    top.SendMessageToDescendants(WM_TEST_COUNT);
    EXPECT_EQ((std::vector<int>{0, 2, 1}), (std::vector<int>{top.count, middle.count, inner.count}));
    // The last argument limits delivery to windows with permanent objects; middle and inner both
    // have one, so each gains one more.
    top.SendMessageToDescendants(WM_TEST_COUNT, 0, 0, TRUE, TRUE);
    EXPECT_EQ((std::vector<int>{0, 3, 2}), (std::vector<int>{top.count, middle.count, inner.count}));
}

TEST_F(FamilyTest, CoordinatesAndCentring) {
    // MoveWindow takes a position and a size, CRect holds edges: 10 + 30 = 40 and 20 + 40 = 60
    // give the rectangle expected below.
    inner.MoveWindow(10, 20, 30, 40);
    CRect rect;
    inner.GetWindowRect(&rect);
    middle.ScreenToClient(&rect);
    EXPECT_EQ(CRect(10, 20, 40, 60), rect);
    CPoint point(0, 0);
    inner.ClientToScreen(&point);
    middle.ScreenToClient(&point);
    EXPECT_EQ(CPoint(10, 20), point);
    // The point is still (10, 20) but is now read as inner's coordinates, so inner's offset is
    // added once more: (20, 40).
    inner.MapWindowPoints(&middle, &point, 1);
    EXPECT_EQ(CPoint(20, 40), point);

    CRect client;
    middle.GetClientRect(&client);
    // A child is centred in its parent's client area. Middle is 190 by 140 without a border, so
    // inner lands at ((190 - 30) / 2, (140 - 40) / 2) = (80, 50).
    inner.CenterWindow();
    inner.GetWindowRect(&rect);
    middle.ScreenToClient(&rect);
    EXPECT_EQ(CRect(CPoint((client.Width() - 30) / 2, (client.Height() - 40) / 2), CSize(30, 40)), rect);
}

TEST_F(FamilyTest, StylesAndState) {
    // Inner was created visible, so the style stays the same and the result is FALSE.
    EXPECT_FALSE(inner.ModifyStyle(0, WS_VISIBLE));  // nothing changes
    EXPECT_TRUE(inner.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED));
    EXPECT_NE(0u, inner.GetStyle() & WS_BORDER);
    EXPECT_TRUE(inner.ModifyStyleEx(0, WS_EX_CLIENTEDGE));
    EXPECT_NE(0u, inner.GetExStyle() & WS_EX_CLIENTEDGE);
    // The previous id comes back, here the 2 given in SetUp.
    EXPECT_EQ(2, inner.SetDlgCtrlID(12));
    EXPECT_EQ(12, inner.GetDlgCtrlID());
    inner.EnableWindow(FALSE);
    EXPECT_FALSE(inner.IsWindowEnabled());
    inner.ShowWindow(SW_HIDE);
    EXPECT_FALSE(inner.IsWindowVisible());
    top.SetWindowText("Title");
    EXPECT_EQ(5, top.GetWindowTextLength());
}

TEST_F(FamilyTest, MessageBoxesGoThroughTheProgramsOneHandler) {
    // Empties the record first, so that the single box counted below is this test's own.
    kv_test::TakeRecordedBoxes();
    // The answer has to be in place before the call, which returns it as the user's choice.
    kv_test::SetMessageBoxAnswer(IDNO);
    EXPECT_EQ(IDNO, top.MessageBox("Really?", "Question", MB_YESNO));
    kv_test::SetMessageBoxAnswer(IDOK);
    std::vector<kv_test::RecordedBox> boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Really?", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO), boxes[0].type);
}
