// The list control: its settings record in "\Desktop Configuration" byte for byte, widths and
// sort restored by the next list of the same name, sorting by a click on a column header (the
// rows' item data are not their places), the View submenu and the views allowed.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_flags.h"
#include "classes/gui/gui_list_control_settings.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "list_test_support.h"
#include "registry_scratch.h"
#include "classes/scoped_stream_mode.h"
#include "support/mutation_fuzz.h"
#include "support/throws_own.h"

using kv_test::ClickColumn;
using kv_test::ColumnTexts;
using kv_test::List_Host;
using kv_test::OwnName;
using kv_test::SettingsPath;

namespace {

// A list that keeps the sort parameter of every LVM_SORTITEMS it receives.
class Watched_List : public Gui_List_Control {
public:
    // Inherits the list's own behaviour and adds only the record of sorts, so the tests that use
    // it still exercise the real control.
    explicit Watched_List(const CString& name = CString()) : Gui_List_Control(name) {}
    std::vector<WPARAM> sorts;

protected:
    // The parameter is noted before the message is passed on unchanged, so the sort itself still
    // takes place.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == LVM_SORTITEMS) sorts.push_back(wParam);
        return Gui_List_Control::WindowProc(message, wParam, lParam);
    }
};

class ListControl : public ::testing::Test {
protected:
    // Cleared before as well as after: a run cut short may have left a record, and a named list
    // would start with its widths and sort.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    void Clear() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, SettingsPath(name));
        ::RegDeleteKeyA(HKEY_CURRENT_USER, SettingsPath(name));
    }
    // Report view is needed because columns and their widths have effect only there. The host is
    // the parent, so it receives what the list sends or posts.
    bool Make(Gui_List_Control& list) {
        return list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 250), &host, 15200) != FALSE;
    }

    CString name = OwnName("List Control Test");
    List_Host host;
};

}  // namespace

TEST(ListControlSettings, TextFormByteForByte) {
    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
    Gui_List_Control_Settings settings;
    std::ostringstream fresh;
    {
        kv_test::ScopedStreamMode mode(fresh, flags);
        settings.Write(fresh);
    }
    // After the version come the number of widths, the widths themselves, the ascending flag, the
    // view style and the sort column. A fresh record thus has no widths, sorts upwards, holds -1
    // for a view never set, and sorts by column 0.
    EXPECT_EQ("< 1 >(0 ,1 ,-1 ,0 ,)", fresh.str());

    // Setting column 2 first makes the count 3 with widths 0, 0, 64; setting column 0 afterwards
    // fills in 120 and leaves the 0 between them.
    settings.setColumnWidth(2, 64);  // the widths before it are stored as 0
    settings.setColumnWidth(0, 120);
    settings.setAscending(false);
    settings.setViewStyle(LVS_REPORT);
    settings.setSortColumn(2);
    std::ostringstream os;
    {
        kv_test::ScopedStreamMode mode(os, flags);
        settings.Write(os);
    }
    EXPECT_EQ("< 1 >(3 ,120 ,0 ,64 ,0 ,1 ,2 ,)", os.str());
    EXPECT_EQ(0, settings.getColumnWidth(7)) << "a width never stored";

    Gui_List_Control_Settings read;
    std::istringstream is(os.str());
    // The reading stream needs the same flags as the writing one, since they decide whether
    // version and delimiters are part of the text.
    kv_test::ScopedStreamMode mode(is, flags);
    read.Read(is);
    ASSERT_FALSE(is.fail());
    EXPECT_EQ(3, read.getColumnCount());
    EXPECT_EQ(64, read.getColumnWidth(2));
    EXPECT_FALSE(read.isAscending());
    EXPECT_EQ(2, read.getSortColumn());
}

TEST(ListControlSettings, ADamagedTextLeavesTheSettings) {
    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
    // In turn: no closing parenthesis, a count of 65 without its widths, a negative count, an
    // ascending flag that is neither 0 nor 1, and a count of 2 with one width. In the last, 50 and
    // 1 are taken as widths, 1 as the flag and 0 as the view, so the parenthesis stands where the
    // sort column belongs.
    for (const char* damaged : {"< 1 >(1 ,50 ,1 ,1 ,0 ,", "< 1 >(65 ,1 ,1 ,0 ,)", "< 1 >(-1 ,1 ,1 ,0 ,)",
                                "< 1 >(0 ,2 ,1 ,0 ,)", "< 1 >(2 ,50 ,1 ,1 ,0 ,)"}) {
        SCOPED_TRACE(damaged);
        Gui_List_Control_Settings kept;
        // 5 differs from the fresh value 0, so a reader that resets or half fills the object is
        // noticed.
        kept.setSortColumn(5);
        std::istringstream is(damaged);
        kv_test::ScopedStreamMode mode(is, flags);
        kept.Read(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(5, kept.getSortColumn());
        // Some of these texts hold a readable width before the damage. The count must still be 0,
        // so nothing may be stored until the whole text has been accepted.
        EXPECT_EQ(0, kept.getColumnCount());
    }
}

TEST(ListControlSettings, MutatedTextsAreRefusedWholeOrReadBackTheSame) {
    const Stm_Flags flags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;
    const auto written = [flags](const Gui_List_Control_Settings& settings) {
        std::ostringstream os;
        kv_test::ScopedStreamMode mode(os, flags);
        settings.Write(os);
        return os.str();
    };
    // Returns whether the text was accepted; the settings are left for the caller to inspect in
    // either case.
    const auto readInto = [flags](const std::string& text, Gui_List_Control_Settings& settings) {
        std::istringstream is(text);
        kv_test::ScopedStreamMode mode(is, flags);
        settings.Read(is);
        return !is.fail();
    };
    // Twelve widths from 40 to 51, with a sort column and a direction that differ from the
    // defaults, give the mutations more fields to hit than the fresh record does.
    Gui_List_Control_Settings wide;
    for (int column = 0; column < 12; ++column) wide.setColumnWidth(column, 40 + column);
    wide.setSortColumn(11);
    wide.setAscending(false);
    const std::vector<std::string> corpus = {written(Gui_List_Control_Settings()), written(wide)};
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [&](const std::string& mutant) -> ::testing::AssertionResult {
        Gui_List_Control_Settings read;
        // The same mark as in the test above: after a refusal it must still be 5, with no columns.
        read.setSortColumn(5);
        if (!readInto(mutant, read)) {
            if (read.getSortColumn() != 5 || read.getColumnCount() != 0)
                return ::testing::AssertionFailure() << "a refused text changed the settings";
            return ::testing::AssertionSuccess();
        }
        if (read.getColumnCount() > Gui_List_Control_Settings::kMaxColumns)
            return ::testing::AssertionFailure() << read.getColumnCount() << " columns";
        // An accepted mutant need not be written back as the same text. What counts is that its
        // settings, written and read once more, compare equal.
        Gui_List_Control_Settings again;
        if (!readInto(written(read), again) || again.Compare(read) != 0)
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
}

TEST_F(ListControl, ANamedListStoresItsLooksAndTheNextOneTakesThem) {
    {
        Gui_List_Control list(name);
        ASSERT_TRUE(Make(list));
        ASSERT_EQ(0, list.insertColumn(0, "Name", 10));
        ASSERT_EQ(1, list.insertColumn(1, "Size", 0, LVCFMT_RIGHT));
        list.InsertItem(0, "a");
        list.SetColumnWidth(0, 150);
        list.SetColumnWidth(1, 77);
        // Sorting by hand sets the column and direction that the record must hold, just as a
        // header click would.
        list.sort(1, false);
        list.DestroyWindow();
    }
    // Two widths, 150 and 77, then 0 for descending, 1 for LVS_REPORT and 1 for the sort column.
    // The terminating zero is part of the stored bytes, hence the appended character.
    EXPECT_TRUE(kv_test::ValueIs(SettingsPath(name), "1", REG_BINARY, std::string("< 1 >(2 ,150 ,77 ,0 ,1 ,1 ,)") + '\0'));

    Gui_List_Control again(name);
    ASSERT_TRUE(Make(again));
    // The same columns are inserted with the same arguments as before, yet the stored widths must
    // win over those given here.
    again.insertColumn(0, "Name", 10);
    again.insertColumn(1, "Size", 0, LVCFMT_RIGHT);
    EXPECT_EQ(150, again.GetColumnWidth(0));
    EXPECT_EQ(77, again.GetColumnWidth(1));
    EXPECT_EQ(1, again.getSettings().getSortColumn());
    EXPECT_FALSE(again.getSettings().isAscending());
    again.DestroyWindow();
    // The second list has also been destroyed by now, so it must have reused the first one's
    // record instead of adding another.
    EXPECT_EQ(1u, kv_test::ValueCount(SettingsPath(name)) - 1) << "one record besides the counter";
}

TEST_F(ListControl, AListWithoutANameStoresNothing) {
    Gui_List_Control list;
    ASSERT_TRUE(Make(list));
    list.insertColumn(0, "Name", 10);
    list.sort(0, false);
    list.DestroyWindow();
    // This is the key itself, without a list's name below it, where a nameless list would leave
    // its record if it wrote one.
    const CString unqualified = CString(Gfc_Registry_Default_Base_Key) + "\\Desktop Configuration";
    EXPECT_FALSE(kv_test::ReadRawValue(unqualified, "1").exists);
    EXPECT_FALSE(list.hasSettings());
}

// The rows' item data are numbers that look like row indices but name other rows: a
// comparison that took them for places would sort by the wrong texts.
TEST_F(ListControl, ClickingAColumnSortsItAndClickingAgainTurnsItRound) {
    Watched_List list;
    ASSERT_TRUE(Make(list));
    list.insertColumn(0, "Name", 10);
    list.insertColumn(1, "Kind", 10);
    struct Row {
        const char* name;
        const char* kind;
        DWORD_PTR data;
    } rows[] = {{"delta", "b", 2}, {"Alpha", "c", 0}, {"charlie", "a", 3}, {"bravo", "d", 1}};
    for (const Row& row : rows) {
        // The place returned by InsertItem is used for the text and the item data, so both go to
        // the row just added.
        const int at = list.InsertItem(list.GetItemCount(), row.name);
        list.SetItemText(at, 1, row.kind);
        list.SetItemData(at, row.data);
    }
    // Fresh settings already name column 0, ascending. Without this call the first click on column
    // 0 would count as a second one and sort downwards.
    list.sort(-1, true);  // the list starts unsorted
    list.sorts.clear();

    // The sort parameter has the column in its high word and 1 for ascending or 0 for descending
    // in its low word, so column 1 descending is 65536. The last click returns to column 0, which
    // was left descending, and must start ascending again.
    struct Click {
        int column;
        WPARAM parameter;
        const char* names;
    } clicks[] = {
        {0, (0 << 16) | 1, "Alpha bravo charlie delta"},
        {0, (0 << 16) | 0, "delta charlie bravo Alpha"},
        {1, (1 << 16) | 1, "charlie delta Alpha bravo"},
        {1, (1 << 16) | 0, "bravo Alpha delta charlie"},
        {0, (0 << 16) | 1, "Alpha bravo charlie delta"},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.names);
        ClickColumn(list, click.column);
        // Stops here if no sort was seen, because back() on an empty vector is undefined.
        ASSERT_FALSE(list.sorts.empty()) << "the header click reached the list";
        EXPECT_EQ(click.parameter, list.sorts.back());
        EXPECT_EQ(click.names, ColumnTexts(list, 0));
    }
    // Each row kept its own item data through the sorts.
    for (const Row& row : rows) EXPECT_EQ(row.data, list.GetItemData(list.findItem(row.name))) << row.name;
}

TEST_F(ListControl, LeavingReportViewAndComingBackRestoresTheWidths) {
    Gui_List_Control list(name);
    ASSERT_TRUE(Make(list));
    list.insertColumn(0, "Name", 10);
    list.insertColumn(1, "Size", 6);
    list.SetColumnWidth(0, 140);
    list.SetColumnWidth(1, 90);
    EXPECT_EQ(LVS_REPORT, list.setViewStyle(LVS_ICON)) << "the style before";
    EXPECT_EQ(LVS_ICON, list.getViewStyle());
    // If this width were stored, column 0 would come back with 10 instead of 140.
    list.SetColumnWidth(0, 10);  // no effect outside report view
    list.setViewStyle(LVS_REPORT);
    EXPECT_EQ(140, list.GetColumnWidth(0));
    EXPECT_EQ(90, list.GetColumnWidth(1));
    list.setViewAllowed(LVS_LIST, false);
    list.setViewStyle(LVS_LIST);
    EXPECT_EQ(LVS_REPORT, list.getViewStyle()) << "a view not allowed changes nothing";
}

TEST_F(ListControl, TheViewSubmenuHoldsTheAllowedViewsWithTheCurrentChecked) {
    Gui_List_Control list;
    ASSERT_TRUE(Make(list));
    // Each style taken away removes one command: LVS_LIST 40007, LVS_SMALLICON 40006 and LVS_ICON
    // 40005. Report view keeps 40008. The order of the rest must not change.
    struct Case {
        const char* name;
        std::vector<int> disallowed;
        std::vector<UINT> commands;
    } cases[] = {
        {"all four", {}, {40005, 40006, 40007, 40008}},
        {"without list", {LVS_LIST}, {40005, 40006, 40008}},
        {"details and icons", {LVS_LIST, LVS_SMALLICON}, {40005, 40008}},
        {"one view: no submenu", {LVS_LIST, LVS_SMALLICON, LVS_ICON}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One list serves all cases, so the views forbidden by the case before are allowed again
        // first.
        for (int style : {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST}) list.setViewAllowed(style, true);
        for (int style : c.disallowed) list.setViewAllowed(style, false);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, "Open");
        list.appendViewMenu(&menu);
        // With a single view left there is nothing to choose, so the menu must keep its one item
        // and gain no separator either.
        if (c.commands.empty()) {
            EXPECT_EQ(1u, menu.GetMenuItemCount());
            continue;
        }
        ASSERT_EQ(3u, menu.GetMenuItemCount()) << "the item, a separator and the submenu";
        char title[32] = "";
        ::GetMenuStringA(menu.m_hMenu, 2, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ("&View", title);
        HMENU views = ::GetSubMenu(menu.m_hMenu, 2);
        std::vector<UINT> commands;
        // Reading the IDs by position checks the order of the entries as well as their presence.
        for (int i = 0; i < ::GetMenuItemCount(views); ++i) commands.push_back(::GetMenuItemID(views, i));
        EXPECT_EQ(c.commands, commands);
        EXPECT_EQ(static_cast<UINT>(MF_CHECKED), ::GetMenuState(views, 40008, MF_BYCOMMAND) & MF_CHECKED)
            << "report view is current";
    }
}

TEST_F(ListControl, ViewsOutsideTheTableAreRefused) {
    Gui_List_Control list;
    // viewEntryStyle takes a place in the table, 0 to 3, so 4 is the first beyond it. The two
    // calls below take a style, and neither 7 nor -1 is one. No window is needed for these checks.
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Out_Of_Range>([] { Gui_List_Control::viewEntryStyle(4); }));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { list.setViewAllowed(7, false); }));
    EXPECT_TRUE(kv_test::ThrowsOwn<Exc_Object_Not_Found>([&] { list.isViewAllowed(-1); }));
    // Place and style are different numbers: place 3 holds LVS_REPORT, whose value is 1.
    EXPECT_EQ(LVS_REPORT, Gui_List_Control::viewEntryStyle(3));
}

TEST_F(ListControl, DeletingEveryRowTellsTheParent) {
    Gui_List_Control list;
    ASSERT_TRUE(Make(list));
    list.insertColumn(0, "Name", 10);
    list.InsertItem(0, "a");
    list.deleteAllItems(true);
    // The notice is posted, not sent, so the host sees it only once the pending messages have been
    // pumped.
    kv_test::PumpPending();
    EXPECT_EQ(0, list.GetItemCount());
    // Deleting all items in this way removes the columns too, not just the rows.
    EXPECT_EQ(0, list.getColumnCount());
    ASSERT_EQ(1u, host.posted.size());
    EXPECT_EQ(0x73FFu, host.posted[0].message);
}
