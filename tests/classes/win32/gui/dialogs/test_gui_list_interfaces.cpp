// The record sides that generic controls use: a list row filled from a record (inserted by
// the record, or given on the list's request, only what the request asks for), the context
// menu's owner and command window, and the defaults of list editing.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "classes/base/exc_logic.h"
#include "classes/files/fil_name.h"
#include "classes/gui/gui_context_menu_interface.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "gui_test_record.h"
#include "support/throws_own.h"

using kv_test::Test_Entry;

// Each case builds one request and answers it once, for column 2. The text goes in only if the
// mask has LVIF_TEXT and iSubItem is 2; with iSubItem 1 the buffer stays "untouched".
TEST(ListItemInfo, ADisplayRequestGetsOnlyWhatItAsksFor) {
    struct Case {
        const char* name;
        UINT mask;
        int subItem;
        int imageAfter;
        const char* textAfter;
        UINT stateAfter;
    };
    // The overlay goes with the image, not with the text: overlay 3 is expected in the state only
    // where the mask has LVIF_IMAGE, and the text-only rows expect 0.
    const Case cases[] = {
        {"text of column 2 only", LVIF_TEXT, 2, -7, "two", 0},
        {"text of column 1: not this one", LVIF_TEXT, 1, -7, "untouched", 0},
        {"image only", LVIF_IMAGE, 2, 5, "untouched", INDEXTOOVERLAYMASK(3)},
        {"both", LVIF_TEXT | LVIF_IMAGE, 2, 5, "two", INDEXTOOVERLAYMASK(3)},
    };
    Test_Entry record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16] = "untouched";
        LVITEMA request = {};
        request.mask = c.mask;
        request.iItem = 4;
        request.iSubItem = c.subItem;
        // Neither -7 nor "untouched" is passed to setColumn, so finding them afterwards proves
        // that the field was left alone.
        request.iImage = -7;
        request.pszText = buffer;
        request.cchTextMax = sizeof buffer;
        Gui_List_Item_Info info(nullptr, &request);
        EXPECT_TRUE(info.isDisplayRequest());
        EXPECT_EQ(4, info.getRow());
        info.setColumn(2, record, 5, "two", 3);
        EXPECT_EQ(c.imageAfter, request.iImage);
        EXPECT_STREQ(c.textAfter, buffer);
        EXPECT_EQ(c.stateAfter, request.state & LVIS_OVERLAYMASK);
    }
}

// The six-byte buffer holds five characters and the terminating null, so "a long column text"
// arrives as "a lon".
TEST(ListItemInfo, TextIsCutToTheRequestsBuffer) {
    Test_Entry record;
    char buffer[6] = "";
    LVITEMA request = {};
    request.mask = LVIF_TEXT;
    request.pszText = buffer;
    request.cchTextMax = sizeof buffer;
    Gui_List_Item_Info info(nullptr, &request);
    info.setColumn(0, record, 0, "a long column text");
    EXPECT_STREQ("a lon", buffer);
}

// Built from a list and a row number instead of a request, the info has no request mask to limit
// it and sends the columns to the list itself.
TEST(ListItemInfo, TheRecordInsertsItsRowWithACopyOfItself) {
    // The list-view class must be registered before CreateEx can make a window of it.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWnd list;
    ASSERT_TRUE(list.CreateEx(0, WC_LISTVIEWA, nullptr, WS_POPUP | LVS_REPORT, CRect(0, 0, 300, 200), nullptr, 0));
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 80;
    for (int i = 0; i < 2; ++i) list.SendMessage(LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));

    Test_Entry record;
    record.name = "Ann";
    // Taken once the record exists, so that the one extra instance expected later is the row's
    // copy.
    const int liveBefore = Test_Entry::live;
    Gui_List_Item_Info info(&list, 0);
    EXPECT_FALSE(info.isDisplayRequest());
    EXPECT_TRUE(info.wantsImage());
    EXPECT_TRUE(info.wantsText(1));
    info.setColumn(0, record, -1, "Ann", 2);
    // Column 1 adds its text to the row of column 0; the count of 1 below shows that no second row
    // is inserted.
    info.setColumn(1, record, -1, info.yesNo(true));
    ASSERT_EQ(1, list.SendMessage(LVM_GETITEMCOUNT));

    char text[32] = "";
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    // LVM_GETITEM returns only the state bits named here; without them the overlay would read as
    // 0.
    item.stateMask = LVIS_OVERLAYMASK;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(list.SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ("Ann", text);
    EXPECT_EQ(INDEXTOOVERLAYMASK(2), item.state & LVIS_OVERLAYMASK);
    Test_Entry* copy = reinterpret_cast<Test_Entry*>(item.lParam);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&record, copy);
    EXPECT_EQ("Ann/0/0/", copy->Contents());
    EXPECT_EQ(liveBefore + 1, Test_Entry::live);
    item.mask = LVIF_TEXT;
    item.iSubItem = 1;
    list.SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("Yes", text);
    // A list view does not free what an item's lParam points to, so the test deletes the copy
    // itself.
    delete copy;
    list.DestroyWindow();
}

TEST(ListItemInfo, TextsMadeForTheRow) {
    Gui_List_Item_Info info(nullptr, 0);
    EXPECT_STREQ("No", info.yesNo(false));
    // Month, day and hour come without a leading zero, minutes and seconds with one, and the year
    // has two digits; 23:30 in the next check becomes 11:30 PM.
    EXPECT_STREQ("3/5/01 9:07:03 AM", info.formatDate(COleDateTime(2001, 3, 5, 9, 7, 3)));
    EXPECT_STREQ("12/25/99 11:30:00 PM", info.formatDate(COleDateTime(1999, 12, 25, 23, 30, 0)));
    // The percent sign has no conversion character after it and must come out as it stands.
    EXPECT_STREQ("100%", info.format("100%"));
}

namespace {

class MenuOwner : public Gui_Context_Menu_Interface {
public:
    CWnd* commandWindow = nullptr;
    bool filled = false;
    bool fillMenu(CMenu* menu, bool) override {
        filled = menu->AppendMenu(MF_STRING, 57642, "Select &All") != FALSE;
        return true;
    }
    CWnd* menuCommandWindow() override { return commandWindow; }
};

// The popup handler is a plain function pointer and can capture nothing, so it leaves its findings
// in these globals.
HWND g_menuTarget = nullptr;
int g_menuItems = 0;

// Takes the place of the real popup: it notes the window that would get the commands and returns
// at once, so the test waits for no user.
BOOL AFXAPI AnswerMenu(HMENU hMenu, UINT, int, int, HWND hWndOwner, LPCRECT) {
    g_menuTarget = hWndOwner;
    g_menuItems = ::GetMenuItemCount(hMenu);
    return TRUE;
}

}  // namespace

TEST(ContextMenuInterface, TheMenusCommandsGoToItsCommandWindowElseToTheOwner) {
    CWnd owner, target;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    KV_TRACK_POPUP_HANDLER previous = KvSetTrackPopupMenuHandler(&AnswerMenu);
    MenuOwner record;
    // The cast gives both elements the same type, without which the braced list could not be
    // deduced.
    for (CWnd* window : {static_cast<CWnd*>(nullptr), &target}) {
        SCOPED_TRACE(window ? "command window" : "owner");
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        record.commandWindow = window;
        record.trackContextMenu(&menu, &owner, CPoint(10, 10), false);
        EXPECT_EQ(window ? target.m_hWnd : owner.m_hWnd, g_menuTarget);
        // The menu is new and empty in each pass, so the one item shows that fillMenu ran before
        // the popup.
        EXPECT_EQ(1, g_menuItems);
    }
    CMenu menu;
    menu.CreatePopupMenu();
    // The command window is still the target from the last pass, so a null owner is refused even
    // when the commands would go elsewhere.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Bad_Parameter>([&] { record.trackContextMenu(&menu, nullptr, CPoint(), false); }));
    KvSetTrackPopupMenuHandler(previous);
    owner.DestroyWindow();
    target.DestroyWindow();
}

TEST(EditInterface, TheDefaultsOfListEditing) {
    // Overrides just the edit text and the deletion; the values checked below are the interface's
    // own defaults.
    class Editable : public Gui_Edit_Interface {
    public:
        void getEditText(CString& text) override { text = "x"; }
        bool deleteItem() override { return true; }
    } record;
    CString text;
    record.getDeleteMenuText(text);
    EXPECT_STREQ("&Delete", text);
    record.getProgressTitle(text);
    EXPECT_STREQ("Deleting...", text);
    EXPECT_EQ(0u, record.getProgressAnimationId());
    EXPECT_TRUE(record.canDelete());
    EXPECT_TRUE(record.confirmDelete(true));
    EXPECT_FALSE(record.setFromFile(Fil_FileSystem_Name(CString("C:\\a.txt"))));
}
