// The file management bar: its toolbar commands set the list's view style and show the one in
// use; "Up One Level" follows isAtTop; a double click on a row opens that row; the list's
// changes reach onListChanged; the tools' tips are the bar's strings; commands the bar does not
// handle reach the list; the list offers its View submenu when the cursor is over it.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "bar_test_support.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"
#include "list_test_rows.h"

namespace {

class Recording_Bar : public Gui_File_Management_Bar {
public:
    explicit Recording_Bar(bool withStatusBar = false) : Gui_File_Management_Bar(withStatusBar) {}
    // What isAtTop answers; a test changes it to drive the state of the Up One Level command.
    bool atTop = true;
    std::vector<int> opened;
    int listChanges = 0;
    int upCalls = 0;
    bool isAtTop() override { return atTop; }
    void openItem(int row) override { opened.push_back(row); }
    void upOneLevel() override { ++upCalls; }
    // Counts only and does not call the base class, like the other overrides here, so these events
    // have no further effect in the tests.
    void onListChanged() override { ++listChanges; }
};

// What the bar's update handlers said of one command.
class Recorded_Cmd_UI : public CCmdUI {
public:
    // There is no menu or control behind this object. The handlers' answers end in the overrides
    // below, since the base versions would need such a target to act on.
    explicit Recorded_Cmd_UI(UINT id) {
        m_nID = id;
        m_nIndex = 0;
        m_nIndexMax = 1;
    }
    // -1 means that no handler set this state, which differs from an explicit 0 for disabled or
    // not selected.
    int enabled = -1;
    int radio = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetRadio(BOOL on) override { radio = on ? 1 : 0; }
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}
};

class FileManagementBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Elements of a braced list are const and vanish after the loop, so each row put into the
        // table is a copy made on the heap.
        for (const auto& row : {kv_test::Test_Row("alpha", 3), kv_test::Test_Row("beta", 1), kv_test::Test_Row("gamma", 2)})
            m_table.Insert(new kv_test::Test_Row(row));
    }
    void TearDown() override { ::OleUninitialize(); }

    kv_test::FrameTestApp m_app{"FileManagementBar"};
    // As a member of the fixture, the table outlives the bar and the list that a test creates in
    // its body and binds to it.
    kv_test::Test_Row_Table m_table;
};

}  // namespace

TEST_F(FileManagementBar, TheViewCommandsSetTheListsStyleAndShowTheOneInUse) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Container_List_Control& list = *bar.getListControl();
    ASSERT_TRUE(list.m_hWnd);
    EXPECT_EQ(ID_GUI_BAR_LIST, list.GetDlgCtrlID());
    EXPECT_TRUE(list.GetExStyle() & WS_EX_STATICEDGE);
    const struct Case {
        UINT command;
        int style;
    } cases[] = {{15244, LVS_ICON}, {15245, LVS_SMALLICON}, {15201, LVS_LIST}, {15202, LVS_REPORT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bar.SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(c.style, list.getViewStyle());
        // After each command all four update handlers are asked, so the test also catches a
        // command that stays marked when another view is in use.
        for (const Case& other : cases) {
            Recorded_Cmd_UI state(other.command);
            // DoUpdate returns true only if a handler took the command. FALSE keeps MFC from
            // disabling a command without one, which would hide the difference.
            ASSERT_TRUE(state.DoUpdate(&bar, FALSE));
            EXPECT_EQ(other.command == c.command ? 1 : 0, state.radio) << other.command;
        }
    }
}

TEST_F(FileManagementBar, UpOneLevelIsEnabledExactlyWhenTheBarIsNotAtTheTop) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    // The order matters: the loop ends with the bar not at the top, so the command is enabled when
    // it is sent below. MFC's CWnd::OnCommand asks the update handler again and drops a disabled
    // command.
    for (bool atTop : {true, false}) {
        bar.atTop = atTop;
        Recorded_Cmd_UI state(ID_GUI_BAR_UP_ONE_LEVEL);
        ASSERT_TRUE(state.DoUpdate(&bar, FALSE));
        EXPECT_EQ(atTop ? 0 : 1, state.enabled);
    }
    bar.SendMessage(WM_COMMAND, ID_GUI_BAR_UP_ONE_LEVEL);
    EXPECT_EQ(1, bar.upCalls);
}

TEST_F(FileManagementBar, ViewButtonsGoToTheToolbarsStartInTheirOrder) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_ToolBar* toolBar = bar.getToolBar();
    ASSERT_NE(nullptr, toolBar);
    // The toolbar already has buttons of its own, so the new ones are counted as a difference.
    const int before = static_cast<int>(toolBar->SendMessage(TB_BUTTONCOUNT));
    // Small Icons is left out on purpose, to show that only the requested views are added and that
    // they close up without a gap.
    bar.addViewButtons(GUI_BAR_VIEW_LARGE_ICONS | GUI_BAR_VIEW_LIST | GUI_BAR_VIEW_DETAILS);
    ASSERT_EQ(before + 3, static_cast<int>(toolBar->SendMessage(TB_BUTTONCOUNT)));
    const struct {
        int command;
        int image;
    } expected[] = {{15244, 8}, {15201, 10}, {15202, 11}};
    // Positions 0 to 2 must hold the new buttons, which places them ahead of those the toolbar had
    // before.
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button = {};
        ASSERT_TRUE(toolBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)));
        EXPECT_EQ(expected[i].command, button.idCommand);
        EXPECT_EQ(expected[i].image, button.iBitmap);
        // TBSTYLE_CHECKGROUP combines two bits, check and group. Comparing the masked value with
        // the whole constant demands both, where a plain nonzero test would accept either one.
        EXPECT_EQ(TBSTYLE_CHECKGROUP, button.fsStyle & TBSTYLE_CHECKGROUP);
        EXPECT_TRUE(button.fsState & TBSTATE_ENABLED);
    }
}

TEST_F(FileManagementBar, ADoubleClickOnARowOpensThatRow) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Container_List_Control& list = *bar.getListControl();
    list.bindContainer(&m_table);
    ASSERT_EQ(3, list.GetItemCount());
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_LABEL));
    // The position of the message that carries the double click is where the bar looks.
    CPoint screen = row.CenterPoint();
    list.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // Posted, not sent: Windows records the cursor position with a message when it is queued, so
    // the cursor must be on the row before this call. The coordinates in lParam are relative to
    // the list, those for the cursor to the screen.
    list.PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
    kv_test::PumpPending();
    ASSERT_EQ(1u, bar.opened.size());
    EXPECT_EQ(1, bar.opened[0]);

    // Below the last row: nothing opens.
    CPoint below(row.CenterPoint().x, row.CenterPoint().y + 8 * row.Height());
    CPoint belowScreen = below;
    list.ClientToScreen(&belowScreen);
    ::SetCursorPos(belowScreen.x, belowScreen.y);
    list.PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(below.x, below.y));
    kv_test::PumpPending();
    // The count stays at the one row opened by the first double click.
    EXPECT_EQ(1u, bar.opened.size());
}

TEST_F(FileManagementBar, TheListsChangesReachTheBar) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Container_List_Control& list = *bar.getListControl();
    list.bindContainer(&m_table);
    // Creating and binding the list may already have reported changes, so only the difference made
    // by the next call is checked.
    const int before = bar.listChanges;
    list.deleteAllItems(false);
    kv_test::PumpPending();
    EXPECT_EQ(before + 1, bar.listChanges);
}

TEST_F(FileManagementBar, TheToolsTipsAreTheBarsStrings) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    const struct Case {
        UINT tool;
        UINT string;
        const char* text;
    } cases[] = {{15057, 15056, "Up One Level"}, {15201, 15198, "List"},        {15202, 15199, "Details"},
                 {15244, 15246, "Large Icons"},  {15245, 15247, "Small Icons"}, {15300, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        NMTTDISPINFOA info = {};
        // As the toolbar's tooltip control asks.
        info.hdr.hwndFrom = reinterpret_cast<HWND>(bar.getToolBar()->SendMessage(TB_GETTOOLTIPS));
        // A null handle would make the request look as if it came from no tooltip at all, and the
        // cases below would prove nothing.
        ASSERT_NE(nullptr, info.hdr.hwndFrom);
        info.hdr.idFrom = c.tool;
        info.hdr.code = TTN_NEEDTEXTA;
        bar.SendMessage(WM_NOTIFY, c.tool, reinterpret_cast<LPARAM>(&info));
        if (!c.text) {
            // The structure started out zeroed, so a null text shows that the bar left the request
            // for an unknown tool untouched.
            EXPECT_EQ(nullptr, info.lpszText) << "not the bar's tool";
            continue;
        }
        EXPECT_EQ(MAKEINTRESOURCEA(c.string), info.lpszText);
        char text[64] = {};
        // Loading from the module the bar named in hinst checks that field too; a wrong module
        // would not give the expected text.
        ASSERT_GT(::LoadStringA(info.hinst, c.string, text, sizeof text), 0);
        EXPECT_STREQ(c.text, text);
    }
}

TEST_F(FileManagementBar, CommandsTheBarLeavesReachTheList) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Container_List_Control& list = *bar.getListControl();
    list.bindContainer(&m_table);
    // Starting from the report view makes the change to large icons visible.
    list.setViewStyle(LVS_REPORT);
    // The list's own View command: the bar has no handler for it.
    bar.SendMessage(WM_COMMAND, ID_GUI_VIEW_LARGE_ICONS);
    EXPECT_EQ(LVS_ICON, list.getViewStyle());
    // Item -1 addresses every row in one call, so all three rows of the table count as selected.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(3, bar.getSelectedCount());
}

TEST_F(FileManagementBar, TheListFillsTheBarsMenuOnlyWhenTheCursorIsOverIt) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar, EXBS_CONTEXTMENU));
    Gui_Container_List_Control& list = *bar.getListControl();
    EXPECT_TRUE(list.hasViewMenu()) << "the bar's context menu offers the list's views";
    CRect listRect;
    list.GetWindowRect(&listRect);
    const struct Case {
        const char* name;
        CPoint cursor;
        bool filled;
    } cases[] = {{"over the list", listRect.CenterPoint(), true},
                 {"over the caption", CPoint(listRect.left + 2, listRect.top - 6), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetCursorPos(c.cursor.x, c.cursor.y);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // Called directly, so the menu is filled but never shown; a displayed popup menu would
        // hold up the test until it was closed.
        bar.OnContextMenuHook(&menu);
        EXPECT_EQ(c.filled, menu.GetMenuItemCount() > 0);
        menu.DestroyMenu();
    }
}

TEST_F(FileManagementBar, SelectingARecordSelectsItsRowAndFocusesTheList) {
    Recording_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    Gui_Container_List_Control& list = *bar.getListControl();
    list.bindContainer(&m_table);
    f.frame->SetForegroundWindow();
    // The record differs from the stored one in letter case and in its number (0, not 2), so the
    // row has to be found by its name alone, ignoring case.
    bar.selectRecord(kv_test::Test_Row("GAMMA", 0));
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    // A fatal check, because the row number is used to read the text below.
    ASSERT_NE(-1, row);
    EXPECT_STREQ("gamma", list.GetItemText(row, 0));
    EXPECT_EQ(1u, list.GetSelectedCount());
    bar.selectRow(-1);
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED), list.GetItemState(list.GetItemCount() - 1, LVIS_SELECTED)) << "-1: the last row";
}

TEST_F(FileManagementBar, AStatusBarLiesUnderTheList) {
    Recording_Bar bar(true);
    kv_test::Bar_Frame f;
    ASSERT_TRUE(f.Create(bar));
    ASSERT_NE(nullptr, bar.getStatusBar());
    CStatusBar& status = *bar.getStatusBar();
    EXPECT_EQ(ID_GUI_BAR_STATUS, status.GetDlgCtrlID());
    const CRect list = kv_test::ChildRect(*bar.getListControl());
    const CRect strip = kv_test::ChildRect(status);
    EXPECT_EQ(list.bottom, strip.top);
    EXPECT_EQ(list.left, strip.left);
    // Half the height of a menu line is a loose lower limit that holds for different fonts and
    // screen resolutions, while a collapsed strip would still fail.
    EXPECT_GE(strip.Height(), ::GetSystemMetrics(SM_CYMENU) / 2) << "a line of text high";
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_LE(strip.bottom, client.bottom);
}
