// The check-list box: checks and item data kept apart, the user's clicks on an item's box and
// the space bar changing enabled items only, as the check style says, with the parent told.
#include <gtest/gtest.h>
#include <afxwin.h>

#include <vector>

#include "window_test_util.h"

namespace {

constexpr UINT kListId = 7;

// Records the CLBN_CHKCHANGE notifications it receives.
class ListParent : public CWnd {
public:
    std::vector<UINT> changes;  // the control ids

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == CLBN_CHKCHANGE) changes.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CheckListBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "checks", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 180, 120), &parent, kListId));
        for (const char* text : {"Modem A", "Modem B", "Modem C"}) list.AddString(text);
    }
    void TearDown() override { parent.DestroyWindow(); }

    // A click at the given distance from the left of an item, as the mouse sends it.
    void ClickItem(int nIndex, int x) {
        CRect rect;
        list.SendMessage(LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(&rect));
        const LPARAM point = MAKELPARAM(rect.left + x, rect.top + rect.Height() / 2);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        list.SendMessage(WM_LBUTTONUP, 0, point);
    }
    void PressSpace() {
        list.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
        list.SendMessage(WM_CHAR, VK_SPACE, 0x00390001);
        list.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    }
    int BoxX() {
        CRect rect;
        list.SendMessage(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect.Height() / 2;
    }

    ListParent parent;
    CCheckListBox list;
};

}  // namespace

TEST_F(CheckListBox, ItemDataAndChecksAreKeptApart) {
    EXPECT_EQ(0, list.SetItemData(0, 1001));
    EXPECT_EQ(0, list.SetItemData(2, 1003));
    list.SetCheck(1, 1);
    list.SetCheck(2, 2);
    list.SetCheck(0, 7);  // no such check: nothing changes
    EXPECT_EQ(1001u, list.GetItemData(0));
    EXPECT_EQ(0u, list.GetItemData(1));
    EXPECT_EQ(1003u, list.GetItemData(2));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), (std::vector<int>{list.GetCheck(0), list.GetCheck(1), list.GetCheck(2)}));
    EXPECT_EQ(static_cast<DWORD_PTR>(LB_ERR), list.GetItemData(3));
    EXPECT_EQ(0, list.GetCheck(3));

    // Removing an item takes its state with it; the others keep theirs.
    list.DeleteString(1);
    EXPECT_EQ(1003u, list.GetItemData(1));
    EXPECT_EQ(2, list.GetCheck(1));
    EXPECT_EQ(0, list.InsertString(0, "Modem Z"));
    EXPECT_EQ(0, list.GetCheck(0));
    EXPECT_EQ(0u, list.GetItemData(0));
    EXPECT_EQ(1001u, list.GetItemData(1));
    list.ResetContent();
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(CheckListBox, TheUsersClicksAndSpaceBarFollowTheCheckStyle) {
    struct Case {
        UINT style;
        std::vector<int> afterEachClick;  // the item's check after 1, 2, 3 clicks on its box
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0}},
        {BS_CHECKBOX, {0, 0, 0}},
        {BS_3STATE, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        list.SetCheckStyle(c.style);
        list.SetCheck(1, 0);
        parent.changes.clear();
        std::vector<int> checks;
        for (int i = 0; i < 3; ++i) {
            ClickItem(1, BoxX());
            checks.push_back(list.GetCheck(1));
        }
        EXPECT_EQ(c.afterEachClick, checks);
        const bool automatic = c.style == BS_AUTOCHECKBOX || c.style == BS_AUTO3STATE;
        EXPECT_EQ(automatic ? 3u : 0u, parent.changes.size());
    }
}

TEST_F(CheckListBox, OnlyTheBoxOfAnEnabledItemChangesIt) {
    ClickItem(0, 120);  // on the text: the item is selected, its check stays
    EXPECT_EQ(0, list.GetCheck(0));
    EXPECT_EQ(0, list.GetCurSel());

    list.Enable(2, FALSE);
    EXPECT_FALSE(list.IsEnabled(2));
    ClickItem(2, BoxX());
    EXPECT_EQ(0, list.GetCheck(2));
    EXPECT_TRUE(parent.changes.empty());

    // The space bar changes the item with the caret.
    list.SetCurSel(0);
    PressSpace();
    EXPECT_EQ(1, list.GetCheck(0));
    list.SetCurSel(2);
    PressSpace();
    EXPECT_EQ(0, list.GetCheck(2));
    EXPECT_EQ((std::vector<UINT>{kListId}), parent.changes);
}
