// The container list: its rows from a record table (each with its own copy), sorted by the
// records, re-filled from the table; deleting the selection row by row; a real drag of
// selected rows as a file list, a move taking them out of the table; drops on the list going
// to the table, which makes its views reload.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "list_test_rows.h"
#include "list_test_support.h"
#include "registry_scratch.h"

using kv_test::ClickColumn;
using kv_test::ColumnTexts;
using kv_test::List_Host;
using kv_test::OwnName;
using kv_test::SettingsPath;
using kv_test::Test_Row;
using kv_test::Test_Row_Table;

namespace {

class ContainerList : public ::testing::Test {
protected:
    void SetUp() override {
        Test_Row::deleted.clear();
        Test_Row::confirmations = 0;
        Clear();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 380, 250), &host, 15200));
        for (const Test_Row& row : {Test_Row("delta", 4), Test_Row("alpha", 30), Test_Row("charlie", 2), Test_Row("bravo", 10)}) {
            Test_Row copy(row);
            table.Insert(&copy);
        }
    }
    void TearDown() override {
        if (list.m_hWnd) list.DestroyWindow();
        Clear();
    }
    void Clear() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, SettingsPath(Qualifier()));
        ::RegDeleteKeyA(HKEY_CURRENT_USER, SettingsPath(Qualifier()));
    }
    CString Qualifier() const { return name + " Test_Row ListCtrl Settings"; }
    void Select(std::initializer_list<const char*> names) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (const char* rowName : names) list.SetItemState(list.findItem(rowName), LVIS_SELECTED, LVIS_SELECTED);
    }

    CString name = OwnName("Container List Test");
    List_Host host;
    Gui_Container_List_Control list{name};
    Test_Row_Table table;
};

}  // namespace

TEST_F(ContainerList, ShowsTheTableSortedByTheRecordsAndKeepsACopyPerRow) {
    ASSERT_EQ(nullptr, list.bindContainer(&table));
    EXPECT_EQ(&table, list.getContainer());
    ASSERT_EQ(2, list.getColumnCount());
    EXPECT_EQ("alpha bravo charlie delta", ColumnTexts(list, 0)) << "the stored sort: first column ascending";
    EXPECT_EQ("30 10 2 4", ColumnTexts(list, 1)) << "texts asked of the records";
    for (int row = 0; row < list.GetItemCount(); ++row) {
        Gfc_Contained* copy = list.getRecord(row);
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(static_cast<Gfc_Contained*>(table.Find(copy)), copy) << "the row's own copy";
    }

    // Sizes sort as numbers through the records' own comparison, not as texts.
    ClickColumn(list, 1);
    EXPECT_EQ("2 4 10 30", ColumnTexts(list, 1));
    ClickColumn(list, 1);
    EXPECT_EQ("30 10 4 2", ColumnTexts(list, 1));

    // A record added to the table shows after a reload, in the order in force.
    Test_Row echo("echo", 7);
    table.Insert(&echo);
    list.Reload();
    EXPECT_EQ("30 10 7 4 2", ColumnTexts(list, 1));
}

// A name longer than the first column's first width shows whole in the details view (as wide
// as the control's own fit makes it) and in the icon view (its label as wide as its text); a
// width the user gave the column stays, and a name beyond three first widths is cut there.
TEST_F(ContainerList, LongNamesShowWholeInTheDetailsAndTheIconViews) {
    const char* longName = "quarterly figures 2026.xls";
    Test_Row row(longName, 5);
    table.Insert(&row);
    list.bindContainer(&table);
    const int at = list.findItem(longName);
    ASSERT_NE(-1, at);
    const int textWidth = list.GetStringWidth(longName);
    const int first = list.GetColumnWidth(1) * 2;  // "Name" has 10 characters, "Size" 5
    ASSERT_GT(textWidth, first) << "the name is longer than the column's first width";
    const int fitted = list.GetColumnWidth(0);
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int controlsFit = list.GetColumnWidth(0);
    EXPECT_GE(fitted, controlsFit) << "the control's own fit of the names";
    EXPECT_LE(fitted, 3 * first + 3);

    // The icon view: the row's label, not focused, is as wide as its text.
    list.SetColumnWidth(0, fitted);
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.setViewStyle(LVS_ICON);
    CRect label;
    ASSERT_TRUE(list.GetItemRect(at, &label, LVIR_LABEL));
    EXPECT_GE(label.Width(), textWidth) << "the label of a name in the icon view";

    // Back in the details view a width the user set stays through a reload.
    list.setViewStyle(LVS_REPORT);
    list.SetColumnWidth(0, fitted - 20);
    list.Reload();
    EXPECT_EQ(fitted - 20, list.GetColumnWidth(0));
}

namespace {

// The list as it opens again after it was closed: a new window under the same name.
struct Reopened {
    Reopened(const CString& name, List_Host& host, Test_Row_Table& table) : list(name) {
        created = list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 250), &host, 15201) != FALSE;
        if (created) list.bindContainer(&table);
    }
    ~Reopened() {
        if (list.m_hWnd) list.DestroyWindow();
    }
    Gui_Container_List_Control list;
    bool created = false;
};

// The stored settings' first column width, read from their text form "< 1 >(count ,width ,...".
int StoredNameWidth(const CString& qualifier) {
    const std::string text = kv_test::ReadRawValue(SettingsPath(qualifier), "1").bytes;
    const std::string head = "< 1 >(2 ,";
    if (text.compare(0, head.size(), head) != 0) return -1;
    return std::atoi(text.c_str() + head.size());
}

}  // namespace

// A width the user gave the Name column is stored when the list closes and is the column's
// width when it opens again, even beside a name the fit would widen the column for.
TEST_F(ContainerList, AWidthTheUserSetSurvivesAReopen) {
    Test_Row row("quarterly figures 2026.xls", 5);
    table.Insert(&row);
    list.bindContainer(&table);
    const int first = list.GetColumnWidth(1) * 2;  // "Name" has 10 characters, "Size" 5
    ASSERT_GT(list.GetColumnWidth(0), first + 7) << "the long name widened the column";
    list.SetColumnWidth(0, first + 7);
    list.DestroyWindow();
    EXPECT_EQ(first + 7, StoredNameWidth(Qualifier()));

    Reopened again(name, host, table);
    ASSERT_TRUE(again.created);
    EXPECT_EQ(first + 7, again.list.GetColumnWidth(0));
}

// A width the fit gave the Name column for one filling's names is not stored as the column's:
// the settings keep the first width, the next opening fits its own names, and without the long
// name the column is back at its first width.
TEST_F(ContainerList, AFittedWidthIsNotStoredAsTheColumns) {
    Test_Row row("quarterly figures 2026.xls", 5);
    table.Insert(&row);
    list.bindContainer(&table);
    const int first = list.GetColumnWidth(1) * 2;
    const int fitted = list.GetColumnWidth(0);
    ASSERT_GT(fitted, first);
    list.DestroyWindow();
    EXPECT_EQ(first, StoredNameWidth(Qualifier()));

    {
        Reopened again(name, host, table);
        ASSERT_TRUE(again.created);
        EXPECT_EQ(fitted, again.list.GetColumnWidth(0)) << "the long name fitted again";
    }
    EXPECT_EQ(first, StoredNameWidth(Qualifier()));

    Test_Row_Table shortNames;
    for (const Test_Row& shortRow : {Test_Row("delta", 4), Test_Row("alpha", 30)}) {
        Test_Row copy(shortRow);
        shortNames.Insert(&copy);
    }
    Reopened withoutIt(name, host, shortNames);
    ASSERT_TRUE(withoutIt.created);
    EXPECT_EQ(first, withoutIt.list.GetColumnWidth(0));
}

TEST_F(ContainerList, BindingAnotherTableStoresTheFirstOnesLooks) {
    list.bindContainer(&table);
    list.SetColumnWidth(0, 133);
    ClickColumn(list, 1);
    Test_Row_Table empty;
    EXPECT_EQ(&table, list.bindContainer(&empty));
    EXPECT_TRUE(kv_test::ValueIs(SettingsPath(Qualifier()), "1", REG_BINARY,
                                 std::string("< 1 >(2 ,133 ,") + std::to_string(list.GetColumnWidth(1)) + " ,1 ,1 ,1 ,)" + '\0'));
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(2, list.getColumnCount()) << "an empty table still has its columns";
    EXPECT_EQ(133, list.GetColumnWidth(0));
}

TEST_F(ContainerList, DeleteAsksEverySelectedRowOnceAndPassesOverOneThatMayNotGo) {
    Test_Row refusing("alpha", 30);
    refusing.deletable = false;
    table.Find(&refusing);
    table.Update(&refusing);
    list.bindContainer(&table);
    Select({"alpha", "bravo", "charlie"});
    list.deleteCommand();
    kv_test::PumpPending();
    EXPECT_EQ((std::vector<std::string>{"bravo", "charlie"}), Test_Row::deleted);
    EXPECT_EQ(1, Test_Row::confirmations) << "the user is asked once";
    EXPECT_EQ("alpha delta", ColumnTexts(list, 0));
    EXPECT_EQ("delta alpha", table.Names()) << "in the order they were stored";
    ASSERT_FALSE(host.posted.empty());
    EXPECT_EQ(0x73FFu, host.posted.back().message) << "the parent hears of it";
}

TEST_F(ContainerList, AFailedDeleteKeepsThatRowAndTheOnesAfterIt) {
    Test_Row failing("bravo", 10);
    failing.deleteFails = true;
    table.Find(&failing);
    table.Update(&failing);
    list.bindContainer(&table);
    Select({"alpha", "bravo", "charlie"});
    list.deleteCommand();
    EXPECT_EQ((std::vector<std::string>{"alpha", "bravo failed"}), Test_Row::deleted);
    EXPECT_EQ("bravo charlie delta", ColumnTexts(list, 0));
    EXPECT_EQ("delta charlie bravo", table.Names()) << "in the order they were stored";
}

TEST_F(ContainerList, NothingIsDeletedWhenNoSelectedRowMayGo) {
    list.bindContainer(&table);
    for (int row = 0; row < list.GetItemCount(); ++row) static_cast<Test_Row*>(list.getRecord(row))->deletable = false;
    Select({"alpha", "bravo"});
    list.deleteCommand();
    EXPECT_TRUE(Test_Row::deleted.empty());
    EXPECT_EQ(0, Test_Row::confirmations);
    EXPECT_EQ(4, list.GetItemCount());
}

namespace {

// A window that takes file drops with the effect it is told, and keeps the files.
class File_Drop_Window : public CWnd {
public:
    File_Drop_Window() {
        CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "Drop here", WS_POPUP | WS_VISIBLE, CRect(600, 100, 800, 300), nullptr, 0);
        m_target.owner = this;
        m_target.Register(this);
    }
    ~File_Drop_Window() override {
        m_target.Revoke();
        DestroyWindow();
    }
    DROPEFFECT answer = DROPEFFECT_MOVE;
    std::vector<std::string> files;

private:
    struct Target : COleDropTarget {
        File_Drop_Window* owner = nullptr;
        DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override { return Answer(data); }
        DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override { return Answer(data); }
        BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
            HGLOBAL block = data->GetGlobalData(CF_HDROP);
            if (!block) return FALSE;
            HDROP drop = static_cast<HDROP>(::GlobalLock(block));
            const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char path[MAX_PATH] = "";
                ::DragQueryFileA(drop, i, path, sizeof path);
                owner->files.push_back(path);
            }
            ::GlobalUnlock(block);
            ::GlobalFree(block);
            return TRUE;
        }
        DROPEFFECT Answer(COleDataObject* data) { return data->IsDataAvailable(CF_HDROP) ? owner->answer : DROPEFFECT_NONE; }
    } m_target;
};

// Lets the drag run a few rounds, then drops (the test's mouse buttons are all up).
class Dropping_Source : public COleDropSource {
public:
    SCODE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return ++m_rounds >= 4 ? DRAGDROP_S_DROP : S_OK;
    }

private:
    int m_rounds = 0;
};

class Dragging_List : public Gui_Container_List_Control {
public:
    using Gui_Container_List_Control::Gui_Container_List_Control;
    bool sawDraggingFromHere = false;

protected:
    COleDropSource* makeDropSource(const CRect&) override {
        sawDraggingFromHere = isDraggingFromHere();
        return new Dropping_Source;
    }
};

}  // namespace

TEST_F(ContainerList, ARealDragOfTwoRowsCarriesTheirFilesAndAMoveTakesThemOut) {
    struct Case {
        const char* name;
        DROPEFFECT answer;
        const char* rowsAfter;
    } cases[] = {
        {"move", DROPEFFECT_MOVE, "alpha delta"},
        {"copy", DROPEFFECT_COPY, "alpha bravo charlie delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_Row_Table rows;
        for (const char* rowName : {"alpha", "bravo", "charlie", "delta"}) {
            Test_Row row(rowName, 1);
            rows.Insert(&row);
        }
        Dragging_List dragging;
        ASSERT_TRUE(dragging.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 250), &host, 15201));
        dragging.bindContainer(&rows);
        dragging.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        dragging.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        File_Drop_Window target;
        target.answer = c.answer;
        ASSERT_TRUE(::SetCursorPos(700, 200));
        dragging.beginDrag(1, CPoint(10, 10));
        ASSERT_TRUE(kv_test::PumpUntil([&] { return !target.files.empty(); }));
        kv_test::PumpPending();
        EXPECT_TRUE(dragging.sawDraggingFromHere);
        EXPECT_FALSE(dragging.isDraggingFromHere());
        EXPECT_EQ((std::vector<std::string>{"C:\\rows\\bravo", "C:\\rows\\charlie"}), target.files);
        EXPECT_EQ(c.rowsAfter, ColumnTexts(dragging, 0));
        EXPECT_EQ(c.rowsAfter, rows.Names());
        EXPECT_EQ(0u, dragging.GetSelectedCount());
        dragging.DestroyWindow();
    }
}

namespace {

// A table that takes file drops: each dropped file becomes a row.
class Dropping_Table : public Test_Row_Table {
public:
    BOOL CanAcceptDrop(COleDataObject* data, DWORD) override { return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : 0; }
    int DoDrop(COleDataObject*, DWORD, DWORD, DWORD, POINT) override {
        Test_Row row("dropped", 1);
        Insert(&row);
        return DROPEFFECT_COPY;
    }
};

}  // namespace

TEST_F(ContainerList, ADropOnTheListGoesToTheTableAndTheListReloads) {
    Dropping_Table dropping;
    list.bindContainer(&dropping);
    Utl_Ole_Data_Source source;
    source.addFile("C:\\new.txt");
    source.render();
    IDropTarget* target = list.getDropTarget().GetDropTarget();
    CRect rect;
    list.GetWindowRect(&rect);
    const POINTL below = {rect.left + 20, rect.bottom - 10};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, target->DragEnter(source.GetDataSource().GetDataObject(FALSE), MK_LBUTTON, below, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, target->Drop(source.GetDataSource().GetDataObject(FALSE), 0, below, &effect));
    EXPECT_EQ("dropped", ColumnTexts(list, 0)) << "the table said it changed: the list read it again";
}
