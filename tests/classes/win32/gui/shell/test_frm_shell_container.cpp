// Shell record tables: a scratch folder's files and the computer's drives listed through
// the shell, refreshed after a change, walked with the table's cursor and iterators, and
// taking drops of files into the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/fil_test_folder.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/gui/shell/frm_shell_container.h"
#include "drop_test_support.h"
#include "shell_test_rows.h"
#include "shell_test_support.h"

using kv_test::DroppedData;
using kv_test::OtherRow;
using kv_test::ScopedIDList;
using kv_test::ShellRow;
using kv_test::ThrowsOwn;

namespace {

typedef Frm_Shell_Container<ShellRow> ShellTable;

// The name the shell shows for a path, asked of the shell directly.
std::string DisplayName(const CString& path) {
    // Cleared first, so a path the shell cannot look up gives an empty name and not leftover
    // memory.
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

// A set, because the order in which the shell lists a folder is not promised. GetAt moves the
// table's cursor, so a test that relies on the cursor must place it again after this call.
std::set<std::string> Names(ShellTable& table) {
    std::set<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.insert(std::string(table.GetAt(i)->name));
    return names;
}

// A folder holding "a.txt", "b.txt" and "sub", listed by a table.
class ShellTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, as the shell and the drag-and-drop calls of the tests need OLE on this
        // thread.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        folder.WriteFile("a.txt", "a");
        folder.WriteFile("b.txt", "bb");
        folder.MakeFolder("sub");
        list.reset(Bse_Shell_Object::IDListFromPath(folder.Path()));
        ASSERT_NE(nullptr, list.get());
        // The folder and the mode only say what to list; the rows appear with Refresh, so it has
        // to come last.
        table.SetFolder(list);
        table.SetListMode(SFGAO_FILESYSTEM);
        table.Refresh();
    }
    void TearDown() override { ::OleUninitialize(); }
    // The names go through the shell as well, since it may hide the extension: "a.txt" can be
    // listed as "a".
    std::set<std::string> Expected(std::initializer_list<const char*> files) const {
        std::set<std::string> names;
        for (const char* file : files) names.insert(DisplayName(folder / file));
        return names;
    }

    kv_test::TestFolder folder;
    ScopedIDList list;
    ShellTable table;
};

}  // namespace

TEST_F(ShellTables, ListTheFolderAndFollowAChangeOnRefresh) {
    EXPECT_TRUE(table.IsShellContainer());
    EXPECT_EQ(folder.Path(), table.GetFolderPath());
    EXPECT_EQ(Expected({"a.txt", "b.txt", "sub"}), Names(table));
    for (int i = 0; i < table.GetCount(); ++i) {
        const ShellRow& row = *table.GetAt(i);
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(DisplayName(row.Path()), std::string(row.name)) << "the row's list is the item's own";
        // Dropping the row's last item has to give back the folder's list. A list relative to the
        // folder, as the shell's enumeration hands out, would leave only the empty desktop list
        // here.
        ScopedIDList parent(Bse_Shell_Object::ParentOf(row.GetIDList()));
        EXPECT_EQ(0, Bse_Shell_Object::CompareIDLists(list, parent)) << "an absolute list below the folder";
        EXPECT_NE(0u, row.attributes & SFGAO_FILESYSTEM);
    }

    folder.WriteFile("c.txt", "c");
    EXPECT_EQ(3, table.GetCount()) << "a table lists again only when refreshed";
    table.Refresh();
    EXPECT_EQ(Expected({"a.txt", "b.txt", "c.txt", "sub"}), Names(table));
}

TEST_F(ShellTables, ListModeSelectsTheChildren) {
    // The mode is a mask of the attributes that children are chosen by, and a new mode shows only
    // after the next Refresh.
    table.SetListMode(0);
    table.Refresh();
    EXPECT_EQ(0, table.GetCount()) << "mode 0 lists nothing";
    // Now only children that are folders pass, which drops both text files.
    table.SetListMode(SFGAO_FOLDER);
    table.Refresh();
    EXPECT_EQ(Expected({"sub"}), Names(table));
    EXPECT_EQ(static_cast<DWORD>(SFGAO_FOLDER), table.GetListMode());
}

TEST(ShellTableOfDrives, ListsTheDrivesOfMyComputer) {
    LPITEMIDLIST drives = nullptr;
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives));
    ScopedIDList myComputer(drives);
    ShellTable table;
    table.SetFolder(myComputer);
    EXPECT_EQ("", std::string(table.GetFolderPath())) << "My Computer has no path";
    table.SetListMode(SFGAO_FILESYSTEM);
    table.Refresh();
    std::set<std::string> roots;
    for (int i = 0; i < table.GetCount(); ++i) roots.insert(std::string(table.GetAt(i)->Path()));
    // Only the system's usual drive is asked for, because the others differ between machines.
    EXPECT_EQ(1u, roots.count("C:\\")) << "drives are listed even when the shell gives no find data for them";

    // The file need not exist: the drop is refused because of the target, which has no path to
    // copy into.
    DroppedData data({"C:\\anything.txt"});
    EXPECT_EQ(FALSE, table.CanAcceptDrop(data.Framework(), 0)) << "a virtual folder takes no drop";
    EXPECT_EQ(0, table.DoDrop(data.Framework(), 0, DROPEFFECT_COPY, DROPEFFECT_COPY, POINT{0, 0}));
}

TEST_F(ShellTables, CursorOperationsFollowTheList) {
    ASSERT_EQ(3, table.GetCount());
    // The table has rows 0 to 2. The failed call still moves the cursor to 5, which is why
    // GetCurrent throws below until another call places it on a row.
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { table.GetAt(5); }));
    EXPECT_FALSE(table.IsFirst());
    EXPECT_TRUE(ThrowsOwn<Exc_Out_Of_Range>([&] { table.GetCurrent(); })) << "the cursor stays at the index asked for";

    ShellRow* last = table.GetLast();
    EXPECT_TRUE(table.IsLast());
    // The failed step must leave the cursor on row 2. Had it gone on to 3, GetPrevious would
    // return the last row again, and the next check would fail.
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { table.GetNext(); }));
    ShellRow* before = table.GetPrevious();
    EXPECT_NE(last, before);
    EXPECT_EQ(last, table.GetNext());
    table.GetFirst();
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { table.GetPrevious(); }));

    // A separate row with the name in capitals: it can be found only by a comparison that ignores
    // case, not by its address.
    ShellRow key(table.GetAt(1)->name);
    key.name.MakeUpper();
    EXPECT_EQ(1, table.IndexOf(&key)) << "found by the row's comparison";
    // What comes back is the table's own row, not the key passed in.
    EXPECT_EQ(table.GetAt(1), table.Find(&key));
    // Takes the row out of the table only; the file or folder it stands for stays, as the listing
    // of the scratch folder shows below.
    table.Remove(&key);
    EXPECT_EQ(2, table.GetCount());
    EXPECT_EQ(0, table.IndexOf(table.GetCurrent())) << "after a removal the cursor is on the first row";
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { table.Find(&key); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Exception>([&] { table.Remove(&key); }));
    EXPECT_FALSE(table.Contains(&key));
    EXPECT_EQ(2, table.GetCount()) << "nothing deleted on disk";
    EXPECT_EQ("a.txt b.txt sub", folder.List());

    // Two rows are left, so the new one goes in at index 2 and the cursor moves onto it. It stands
    // for no file; the table does not ask for one.
    ShellRow added("added");
    EXPECT_EQ("added", std::string(table.Insert(&added)->name));
    EXPECT_TRUE(table.IsLast());
    ShellRow changed("changed");
    // Update replaces the row under the cursor, here the one just inserted, so "changed" is found
    // at index 2. With the cursor elsewhere another row would be overwritten.
    EXPECT_EQ("changed", std::string(table.Update(&changed)->name));
    EXPECT_EQ(2, table.IndexOf(&changed));

    table.SetQualifier("q");
    table.SetAuxName("aux");
    EXPECT_EQ("q", std::string(table.GetQualifier()));
    EXPECT_EQ("aux", std::string(table.GetAuxName()));
    // The new record belongs to the caller and is not part of the table.
    std::unique_ptr<ShellRow> fresh(table.NewRecord());
    EXPECT_EQ("", std::string(fresh->name));
}

TEST_F(ShellTables, RecordsOfAnotherTypeAreRefusedWithTheSystemsExceptions) {
    // The casts make the calls go by the common base, as from code that does not know the row
    // type, so the mismatch can show only at run time.
    OtherRow other;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Insert(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Find(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.IndexOf(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Contains(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Update(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { table.Remove(static_cast<Gfc_Contained*>(&other)); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { table.Insert(static_cast<Gfc_Contained*>(nullptr)); }));
    // The refused calls must have neither added nor removed a row.
    EXPECT_EQ(3, table.GetCount());

    // The same call through the base class, to show that the type check lets the right rows
    // through and does not simply refuse them all.
    Frm_Container_Base& untyped = table;
    ShellRow row(table.GetAt(0)->name);
    EXPECT_EQ(0, untyped.IndexOf(&row)) << "a row of the table's type passes";
    EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { table.SetFolder(nullptr); }));
}

TEST_F(ShellTables, IteratorsWalkEveryRow) {
    std::unique_ptr<Frm_Iterator_Base> rows(table.CreateIterator());
    EXPECT_EQ(&table, rows->GetContainer());
    EXPECT_EQ(3, rows->GetCount());
    std::set<std::string> walked;
    // The iterator gives rows by their base type, so each is cast back to reach its name. First
    // has to come before IsDone is asked.
    for (rows->First(); !rows->IsDone(); rows->Next())
        walked.insert(std::string(Gfc_Reference_Cast<ShellRow>(*rows->Current()).name));
    EXPECT_EQ(Names(table), walked);
}

TEST_F(ShellTables, FilesDroppedOnTheTableGoIntoItsFolder) {
    kv_test::TestFolder elsewhere;
    elsewhere.WriteFile("dropped.txt", "d");
    DroppedData data({elsewhere / "dropped.txt"});
    // The BOOL carries the drop effect itself and not just TRUE, hence the casts. Without keys a
    // drop within one drive moves; Control turns it into a copy.
    EXPECT_EQ(static_cast<BOOL>(DROPEFFECT_MOVE), table.CanAcceptDrop(data.Framework(), 0)) << "one drive: move";
    EXPECT_EQ(static_cast<BOOL>(DROPEFFECT_COPY), table.CanAcceptDrop(data.Framework(), MK_CONTROL));

    // Both effects are allowed but a copy is asked for, so the file has to be in both folders
    // afterwards.
    EXPECT_EQ(static_cast<int>(DROPEFFECT_COPY),
              table.DoDrop(data.Framework(), MK_CONTROL, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, POINT{}));
    EXPECT_EQ("d", folder.ReadFile("dropped.txt"));
    EXPECT_EQ("dropped.txt", elsewhere.List());
    // The fixture attaches no view, so this call only has to return without harm. The new row
    // comes from the Refresh after it, 3 + 1 = 4.
    table.NotifyViews(TRUE, nullptr);
    table.Refresh();
    EXPECT_EQ(4, table.GetCount());
}
