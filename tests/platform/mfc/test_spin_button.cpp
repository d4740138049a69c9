// The up-down control: its range, its position and the buddy edit box whose number it steps.
#include <gtest/gtest.h>
#include <afxcmn.h>

#include "window_test_util.h"

TEST(SpinButton, StepsTheNumberOfItsBuddyWithinItsRange) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "spin", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(0, 0, 60, 20), &parent, 10));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(60, 0, 76, 20), &parent, 11));
    spin.SetBuddy(&edit);
    EXPECT_EQ(edit.m_hWnd, spin.GetBuddy()->m_hWnd);

    spin.SetRange32(0, 32767);
    int lower = -1, upper = -1;
    spin.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(32767, upper);

    spin.SetPos(8080);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("8080", text);
    edit.SetWindowText("443");
    EXPECT_EQ(443, spin.GetPos());

    // The 16-bit range takes the lower limit first, as the 32-bit one does.
    spin.SetRange(5, 100);
    spin.GetRange(lower, upper);
    EXPECT_EQ(5, lower);
    EXPECT_EQ(100, upper);
    EXPECT_EQ(10, spin.SetBase(16));
    EXPECT_EQ(16u, spin.GetBase());
    parent.DestroyWindow();
}
