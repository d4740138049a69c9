// CMenu: building, changing and querying menus, the per-thread menu map, and command user
// interfaces of menu items.
#include <gtest/gtest.h>
#include <string>
#include "window_test_util.h"

namespace {

const UINT ID_OPEN = 10;
const UINT ID_MENU_SAVE = 11;
const UINT ID_VIEW_A = 20;
const UINT ID_VIEW_B = 21;

std::string ItemText(CMenu& menu, UINT nPos) {
    char text[64] = {};
    menu.GetMenuString(nPos, text, sizeof text, MF_BYPOSITION);
    return text;
}

// A menu bar "File" (Open, separator, Save) and "View" (A, B).
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(file.CreatePopupMenu());
        ASSERT_TRUE(file.AppendMenu(MF_STRING, ID_OPEN, "&Open"));
        ASSERT_TRUE(file.AppendMenu(MF_SEPARATOR));
        ASSERT_TRUE(file.AppendMenu(MF_STRING, ID_MENU_SAVE, "&Save"));
        ASSERT_TRUE(bar.CreateMenu());
        hFile = file.m_hMenu;
        // The bar owns the popup from now on: detach it so that it is not destroyed twice.
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File"));
        CMenu view;
        ASSERT_TRUE(view.CreatePopupMenu());
        view.AppendMenu(MF_STRING, ID_VIEW_A, "A");
        view.AppendMenu(MF_STRING, ID_VIEW_B, "B");
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), "&View"));
    }

    CMenu bar;
    CMenu file;
    HMENU hFile = nullptr;
};

// Command handlers for the menu's items.
class MenuTarget : public CCmdTarget {
protected:
    afx_msg void OnOpen() {}
    afx_msg void OnUpdateViewA(CCmdUI* pCmdUI) {
        pCmdUI->SetRadio(TRUE);
        pCmdUI->SetText("A (current)");
    }
    afx_msg void OnUpdateViewB(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuTarget, CCmdTarget)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_A, OnUpdateViewA)
    ON_UPDATE_COMMAND_UI(ID_VIEW_B, OnUpdateViewB)
END_MESSAGE_MAP()

// Updates every item of a popup the way frames do when a menu opens.
void UpdatePopup(CMenu* pPopup, CCmdTarget* pTarget) {
    CCmdUI state;
    state.m_pMenu = pPopup;
    state.m_nIndexMax = pPopup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        state.DoUpdate(pTarget, TRUE);
    }
}

}  // namespace

TEST_F(MenuTest, StructureAndText) {
    EXPECT_EQ(2u, bar.GetMenuItemCount());
    EXPECT_EQ("&File", ItemText(bar, 0));
    CString text;
    EXPECT_EQ(5, bar.GetMenuString(1, text, MF_BYPOSITION));
    EXPECT_STREQ("&View", text);
    EXPECT_EQ(0, bar.GetMenuString(7, text, MF_BYPOSITION));
    EXPECT_TRUE(text.IsEmpty());
    CMenu* pFile = bar.GetSubMenu(0);
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(hFile, pFile->m_hMenu);
    EXPECT_EQ(3u, pFile->GetMenuItemCount());
    EXPECT_EQ(ID_OPEN, pFile->GetMenuItemID(0));
    EXPECT_EQ(0u, pFile->GetMenuItemID(1));  // the separator
    EXPECT_EQ(static_cast<UINT>(-1), bar.GetMenuItemID(0));  // opens a popup
    EXPECT_EQ(nullptr, pFile->GetSubMenu(0));

    EXPECT_TRUE(pFile->ModifyMenu(ID_MENU_SAVE, MF_BYCOMMAND | MF_STRING, ID_MENU_SAVE, "Save &As"));
    EXPECT_EQ("Save &As", ItemText(*pFile, 2));
    EXPECT_TRUE(pFile->InsertMenu(0, MF_BYPOSITION | MF_STRING, 9, "New"));
    EXPECT_EQ(9u, pFile->GetMenuItemID(0));
    EXPECT_TRUE(pFile->DeleteMenu(9, MF_BYCOMMAND));
    EXPECT_TRUE(pFile->RemoveMenu(1, MF_BYPOSITION));  // the separator
    EXPECT_EQ(2u, pFile->GetMenuItemCount());
    EXPECT_FALSE(pFile->DeleteMenu(999, MF_BYCOMMAND));
}

TEST_F(MenuTest, EnableAndCheckReturnThePreviousState) {
    CMenu* pFile = bar.GetSubMenu(0);
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), pFile->EnableMenuItem(ID_MENU_SAVE, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), pFile->EnableMenuItem(ID_MENU_SAVE, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_EQ(static_cast<UINT>(-1), pFile->EnableMenuItem(999, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_EQ(static_cast<UINT>(MF_UNCHECKED), pFile->CheckMenuItem(ID_OPEN, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), pFile->GetMenuState(ID_OPEN, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MenuTest, MenuObjectsAreFoundPerThread) {
    // The bar has its object; its popups only temporary ones until idle time.
    EXPECT_EQ(&bar, CMenu::FromHandlePermanent(bar.m_hMenu));
    EXPECT_EQ(&bar, CMenu::FromHandle(bar.m_hMenu));
    CMenu* pTemp = CMenu::FromHandle(hFile);
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hFile));
    EXPECT_EQ(pTemp, bar.GetSubMenu(0));
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(hFile));  // dropping the temporary object left the menu alone
}

TEST_F(MenuTest, CommandUserInterfacesOfMenuItems) {
    MenuTarget target;
    UpdatePopup(bar.GetSubMenu(0), &target);
    CMenu* pFile = bar.GetSubMenu(0);
    EXPECT_EQ(0u, pFile->GetMenuState(ID_OPEN, MF_BYCOMMAND) & MF_GRAYED);  // has a handler
    EXPECT_NE(0u, pFile->GetMenuState(ID_MENU_SAVE, MF_BYCOMMAND) & MF_GRAYED);  // has none

    CMenu* pView = bar.GetSubMenu(1);
    UpdatePopup(pView, &target);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ASSERT_TRUE(pView->GetMenuItemInfo(0, &info, TRUE));
    EXPECT_NE(0u, info.fType & MFT_RADIOCHECK);
    EXPECT_NE(0u, info.fState & MFS_CHECKED);
    EXPECT_EQ("A (current)", ItemText(*pView, 0));
    EXPECT_EQ(ID_VIEW_A, pView->GetMenuItemID(0));  // the new text kept the command
    EXPECT_NE(0u, pView->GetMenuState(ID_VIEW_B, MF_BYCOMMAND) & MF_CHECKED);
    // An update handler that leaves the enabled state alone: disabled for want of a command.
    EXPECT_NE(0u, pView->GetMenuState(ID_VIEW_B, MF_BYCOMMAND) & MF_GRAYED);
}

TEST(Menu, AWindowsMenuIsFoundThroughTheWindow) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    EXPECT_EQ(nullptr, wnd.GetMenu());
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    menu.AppendMenu(MF_STRING, 1, "One");
    ASSERT_TRUE(wnd.SetMenu(&menu));
    EXPECT_EQ(&menu, wnd.GetMenu());
    // The window destroys its menu with itself: the object lets go of it first.
    wnd.SetMenu(nullptr);
}

namespace {

// A popup handler that writes down what it was shown and picks the Save item.
struct PopupSeen {
    HMENU hMenu = nullptr;
    UINT nFlags = 0;
    POINT at = {};
    HWND hWndOwner = nullptr;
    int items = 0;
};
PopupSeen g_popupSeen;

BOOL AFXAPI PickSave(HMENU hMenu, UINT nFlags, int x, int y, HWND hWndOwner, LPCRECT) {
    g_popupSeen = PopupSeen{hMenu, nFlags, {x, y}, hWndOwner, ::GetMenuItemCount(hMenu)};
    return (nFlags & TPM_RETURNCMD) ? ID_MENU_SAVE : TRUE;
}

}  // namespace

TEST_F(MenuTest, PopupsGoThroughTheReplaceableHandler) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    const KV_TRACK_POPUP_HANDLER previous = KvSetTrackPopupMenuHandler(&PickSave);
    CMenu* pFile = CMenu::FromHandle(hFile);
    const BOOL chosen = pFile->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 30, 40, &owner);
    EXPECT_EQ(&PickSave, KvSetTrackPopupMenuHandler(previous));
    EXPECT_EQ(static_cast<BOOL>(ID_MENU_SAVE), chosen);
    EXPECT_EQ(hFile, g_popupSeen.hMenu);
    EXPECT_EQ(static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTBUTTON), g_popupSeen.nFlags);
    EXPECT_EQ(30, g_popupSeen.at.x);
    EXPECT_EQ(40, g_popupSeen.at.y);
    EXPECT_EQ(owner.GetSafeHwnd(), g_popupSeen.hWndOwner);
    EXPECT_EQ(3, g_popupSeen.items);
    owner.DestroyWindow();
}
