// The explorer bar over a folder tree of the test's own: it opens at the place kept under its
// name (or the default folder, or My Computer), lists folders first, shows a file created in
// the folder through its one watcher, goes up to My Computer's drives, lists the chain of
// folders in its places drop-down, sends a deleted file to the recycle bin through the shell,
// and keeps the place it closed at in "\Explorer Bar Settings\<name>".
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "bar_test_support.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "list_test_support.h"

using kv_test::ColumnTexts;

namespace {

// A folder tree under the temporary folder: root\inner (a folder) and three files of
// different ages.
class Temp_Tree {
public:
    Temp_Tree() {
        char temp[MAX_PATH] = "";
        ::GetTempPathA(sizeof temp, temp);
        // The temporary path can come in its short 8.3 form. The tests compare paths as text with
        // what the shell reports, so the long form is used from the start.
        char longTemp[MAX_PATH] = "";
        ::GetLongPathNameA(temp, longTemp, sizeof longTemp);
        // The temporary path already ends in a backslash, so none is added before the name. The
        // process id keeps test processes that run at the same time in separate folders.
        m_root.Format("%skv_explorer_bar_%lu", longTemp, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_root, nullptr);
        ::CreateDirectoryA(Inner(), nullptr);
        // The years are chosen so that newest first (alpha, gamma, beta) differs from both the
        // name order (alpha, beta, gamma) and the order of creation (beta, alpha, gamma).
        Make("beta.txt", 2001);
        Make("alpha.txt", 2003);
        Make("gamma.dat", 2002);
    }
    // RemoveDirectory works only on an empty folder, so the files go first, then the inner folder,
    // then the root. One test alone creates delta.new; in the others its deletion fails without
    // effect.
    ~Temp_Tree() {
        for (const char* name : {"beta.txt", "alpha.txt", "gamma.dat", "delta.new"}) ::DeleteFileA(m_root + "\\" + name);
        ::RemoveDirectoryA(Inner());
        ::RemoveDirectoryA(m_root);
    }
    const CString& Root() const { return m_root; }
    CString Inner() const { return m_root + "\\inner"; }
    // Creates or overwrites a four-byte file and sets only its last-write time, leaving the
    // creation and access times as they are.
    void Make(const char* name, WORD year) const {
        HANDLE file = ::CreateFileA(m_root + "\\" + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(file, "text", 4, &written, nullptr);
        // The fields are year, month, day of week, day, hour and so on, so this is noon on 15
        // June; the day of week is ignored in the conversion. A date in mid-year stays in the same
        // year in every time zone.
        SYSTEMTIME when = {year, 6, 0, 15, 12, 0, 0, 0};
        FILETIME stamp;
        ::SystemTimeToFileTime(&when, &stamp);
        ::SetFileTime(file, nullptr, nullptr, &stamp);
        ::CloseHandle(file);
    }

private:
    CString m_root;
};

// The path's item-id list, freed with the scope.
struct Place {
    // The Place owns this list and frees it in its destructor. Hand on the pointer and not a copy
    // of the Place, because two copies would free the same list.
    LPITEMIDLIST list;
    explicit Place(const CString& path) : list(Bse_Shell_Object::IDListFromPath(path)) {}
    ~Place() { Bse_Shell_Object::FreeIDList(list); }
};

CString PlacePath(const CString& name) { return CString(Gfc_Registry_Default_Base_Key) + "\\Explorer Bar Settings\\" + name; }

// Takes the place of the shell's delete call. The hook is a plain function pointer without a
// context argument, so the results are kept in static members, which outlive a single test and
// have to be cleared before use.
struct Deleted {
    inline static std::vector<std::string> paths;
    inline static bool toRecycleBin = false;
    // Returns 0 for success but leaves the file on disk. A row that disappears afterwards
    // therefore cannot have gone because of a change in the folder.
    static int Call(const char* path, bool recycle) {
        paths.push_back(path);
        toRecycleBin = recycle;
        return 0;
    }
};

class ExplorerBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Clearing before the test as well as after it removes what an aborted run may have left
        // under the same name.
        Clear();
    }
    void TearDown() override {
        Clear();
        ::OleUninitialize();
    }
    // Removes the kept place and the list settings for both kinds of row. Results are ignored,
    // since in most tests some of these keys do not exist.
    void Clear() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, PlacePath(name));
        ::RegDeleteKeyA(HKEY_CURRENT_USER, PlacePath(name));
        // The list keeps its settings under the bar's name plus a suffix for the kind of row. If
        // they stayed, a sort or view chosen in one test could show up in another.
        for (const char* rows : {" Gui_Explorer_File ListCtrl Settings", " Gui_Explorer_Drive ListCtrl Settings"}) {
            ::RegDeleteTreeA(HKEY_CURRENT_USER, kv_test::SettingsPath(name + rows));
            ::RegDeleteKeyA(HKEY_CURRENT_USER, kv_test::SettingsPath(name + rows));
        }
    }
    // Writes the place through the bar's own settings classes, so the tests do not depend on how a
    // record is laid out in the registry.
    void Store(const CString& folder) {
        Gui_Explorer_Bar_Settings place;
        place.setFolder(folder);
        Gui_Explorer_Bar_Settings_Container table;
        table.SetQualifier(name);
        table.Insert(&place);
    }
    // The bar, docked in the frame, after its first place was shown.
    bool Open(kv_test::Bar_Frame& f, Gui_Explorer_Bar& bar, const CString& barName, const CString& defaultFolder = "",
              bool ignoreSaved = false) {
        // The frame must exist before the bar can be created in it, and the bar before it can be
        // docked. A failure at any step returns false, which the callers assert on.
        if (!f.Open()) return false;
        if (!bar.create(f.frame, "Explorer", WS_CHILD | WS_VISIBLE | CBRS_TOP, EXBS_CONTEXTMENU, ID_GUI_EXPLORER_BAR,
                        barName, defaultFolder, ignoreSaved))
            return false;
        if (!f.Dock(bar, 300)) return false;
        // The first place is not shown by the time docking returns, so messages are pumped until
        // the list has a container. Checks on the bar's folder or rows are meaningful only after
        // that.
        return kv_test::PumpUntil([&] { return bar.getListControl()->getContainer() != nullptr; });
    }
    CString CurrentPath(Gui_Explorer_Bar& bar) {
        CString path;
        bar.getCurrentFolder().GetPath(path);
        return path;
    }
    // Gives -1 when no row has this text; the tests use that to see whether a file is listed.
    int RowOf(Gui_Explorer_Bar& bar, const char* text) { return bar.getListControl()->findItem(text); }

    kv_test::FrameTestApp m_app{"ExplorerBar"};
    // The fixture's members are built before SetUp and destroyed after TearDown, so the folders
    // and the name are there for both calls of Clear and for the whole life of each test's bar.
    Temp_Tree tree;
    CString name = kv_test::OwnName("Explorer");
};

}  // namespace

TEST_F(ExplorerBar, ItOpensAtTheKeptPlaceAndKeepsTheOneItClosedAt) {
    Store(tree.Root());
    {
        Gui_Explorer_Bar bar;
        kv_test::Bar_Frame f;
        ASSERT_TRUE(Open(f, bar, name));
        CString caption;
        bar.GetWindowText(caption);
        EXPECT_STREQ(" File Selector", caption);
        EXPECT_FALSE(bar.isAtMyComputer());
        EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(tree.Root()));
        Gui_Container_List_Control& list = *bar.getListControl();
        // Column 3 sorted with true puts 2003, 2002 and 2001 in that order. The inner folder stays
        // on top whatever its own date is.
        list.sort(3, true);
        EXPECT_EQ("inner alpha.txt gamma.dat beta.txt", ColumnTexts(list, 0)) << "folders first, the newest file next";

        // Moving away from the place it opened at makes the later check mean something: the stored
        // folder has to be the last one shown, not the one written by Store.
        bar.openItem(RowOf(bar, "inner"));
        EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(tree.Inner()));
    }
    // Read only after the block above has destroyed the frame and the bar, since the place is
    // written on closing. One record is expected, so the new place must replace the stored one and
    // not be added to it.
    Gui_Explorer_Bar_Settings_Container table;
    table.SetQualifier(name);
    ASSERT_EQ(1, table.GetCount());
    EXPECT_FALSE(table.GetFirst()->isAtMyComputer());
    EXPECT_EQ(0, table.GetFirst()->getFolder().CompareNoCase(tree.Inner()));
}

TEST_F(ExplorerBar, WhereItOpens) {
    // Never created, so it stands for a folder that has been removed.
    const CString missing = tree.Root() + "\\gone";
    const CString inner = tree.Inner();
    const CString myComputer;  // a place kept at My Computer
    // A null in the last column is not final: for rows where the default folder decides, the loop
    // below puts the inner folder in its place.
    const struct Case {
        const char* name;
        bool named;
        const CString* stored;
        const CString* defaultFolder;
        bool ignoreSaved;
        const CString* expected;  // null: My Computer
    } cases[] = {
        {"nothing kept, no default: My Computer", true, nullptr, nullptr, false, nullptr},
        {"nothing kept: the default folder", true, nullptr, &inner, false, nullptr},
        {"the kept place before the default", true, &tree.Root(), &inner, false, &tree.Root()},
        {"the kept place ignored: the default", true, &tree.Root(), &inner, true, nullptr},
        {"a kept place that went: My Computer", true, &missing, nullptr, false, nullptr},
        {"kept at My Computer: the default folder", true, &myComputer, &inner, false, &inner},
        {"a kept place that went: the default folder", true, &missing, &inner, false, &inner},
        {"kept at My Computer, the default gone: My Computer", true, &myComputer, &missing, false, nullptr},
        {"no name: nothing read", false, &tree.Root(), nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every named bar stores its place again when it closes at the end of a pass, so without
        // this the next case would start with the previous one's place.
        Clear();
        if (c.stored) Store(*c.stored);
        Gui_Explorer_Bar bar;
        kv_test::Bar_Frame f;
        ASSERT_TRUE(Open(f, bar, c.named ? name : CString(), c.defaultFolder ? *c.defaultFolder : CString(), c.ignoreSaved));
        const CString* expected = c.expected;
        // Applies when a usable default is given and the kept place is absent or ignored. The
        // second row has no kept place and the fourth ignores it, so both expect the inner folder
        // despite their null. The sixth and seventh have a kept place that is read, so their own
        // entry stands. The default that is gone is told apart by its address and leaves null, My
        // Computer.
        if (c.defaultFolder && c.defaultFolder != &missing && (!c.stored || c.ignoreSaved)) expected = &inner;
        if (expected) {
            EXPECT_FALSE(bar.isAtMyComputer());
            EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(*expected)) << CurrentPath(bar);
        } else {
            EXPECT_TRUE(bar.isAtMyComputer());
            // Comparing addresses shows that the list is bound to the bar's own drive table, not
            // merely that it looks similar.
            EXPECT_EQ(bar.getListControl()->getContainer(), &bar.getDriveTable());
        }
    }
}

TEST_F(ExplorerBar, ABarWithoutANameKeepsNothing) {
    {
        Gui_Explorer_Bar bar;
        kv_test::Bar_Frame f;
        ASSERT_TRUE(Open(f, bar, CString(), tree.Root()));
        Place inner(tree.Inner());
        // Moves the bar to a different folder, so there is a changed place that a named bar would
        // store on closing.
        bar.navigateTo(inner.list);
    }
    HKEY key = nullptr;
    // An empty name would lead to this parent key itself. Only its own values are counted, because
    // named bars keep their places in subkeys, and a key that does not exist also passes.
    const CString unnamed = CString(Gfc_Registry_Default_Base_Key) + "\\Explorer Bar Settings";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, unnamed, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD values = 0;
        ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                           nullptr);
        ::RegCloseKey(key);
        EXPECT_EQ(0u, values) << "a place stored without a name";
    }
}

TEST_F(ExplorerBar, AFileCreatedInTheFolderAppearsThroughTheBarsOneWatcher) {
    Store(tree.Root());
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    ASSERT_NE(nullptr, bar.getWatcher());
    EXPECT_TRUE(bar.getWatcher()->IsActive());

    // Into the inner folder and back: the same watcher moves along.
    bar.openItem(RowOf(bar, "inner"));
    bar.upOneLevel();
    EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(tree.Root()));
    // The bar has shown three places by now (root, inner, root again), yet the count of started
    // watchers is still one.
    EXPECT_EQ(1, bar.getWatchersStarted());

    tree.Make("delta.new", 2004);
    // The change notice from the file system arrives at a time the test cannot know, so messages
    // are pumped until the row shows up. If it never does, the failure message lists the rows that
    // are there.
    EXPECT_TRUE(kv_test::PumpUntil([&] { return RowOf(bar, "delta.new") != -1; })) << ColumnTexts(*bar.getListControl(), 0);
}

TEST_F(ExplorerBar, UpFromADrivesRootLeadsToMyComputersDrives) {
    Store("C:\\");
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    ASSERT_FALSE(bar.isAtMyComputer());
    // A drive's root is not the top: one more step up leads to My Computer.
    EXPECT_FALSE(bar.isAtTop());
    bar.upOneLevel();
    EXPECT_TRUE(bar.isAtMyComputer());
    EXPECT_TRUE(bar.isAtTop()) << "Up One Level is disabled at My Computer";
    EXPECT_EQ(bar.getListControl()->getContainer(), &bar.getDriveTable());
    EXPECT_GT(bar.getListControl()->GetItemCount(), 0);
    bool sawC = false;
    for (int row = 0; row < bar.getListControl()->GetItemCount(); ++row)
        if (auto* drive = dynamic_cast<Gui_Explorer_Drive*>(bar.getListControl()->getRecord(row)))
            sawC = sawC || drive->getRootPath().CompareNoCase("C:\\") == 0;
    EXPECT_TRUE(sawC);

    // Double-clicking a drive opens it.
    for (int row = 0; row < bar.getListControl()->GetItemCount(); ++row) {
        auto* drive = dynamic_cast<Gui_Explorer_Drive*>(bar.getListControl()->getRecord(row));
        if (drive && drive->getRootPath().CompareNoCase("C:\\") == 0) {
            bar.openItem(row);
            // Opening the drive replaces the list's rows with those of the folder, so neither the
            // drive pointer nor the row numbers may be used after it.
            break;
        }
    }
    EXPECT_FALSE(bar.isAtMyComputer());
    EXPECT_EQ(0, CurrentPath(bar).CompareNoCase("C:\\"));
}

TEST_F(ExplorerBar, DoubleClickingAFileLeavesTheBarWhereItIs) {
    Store(tree.Root());
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    bar.openItem(RowOf(bar, "alpha.txt"));
    EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(tree.Root()));
    // This is the value RowOf gives for a missing row; opening it must do nothing.
    bar.openItem(-1);
    EXPECT_EQ(0, CurrentPath(bar).CompareNoCase(tree.Root()));
}

TEST_F(ExplorerBar, ThePlacesAreMyComputerTheDrivesAndTheChainDownToTheFolder) {
    Store(tree.Inner());
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    ASSERT_NE(nullptr, bar.getPlacesTool());
    Gui_Container_ComboBox* places = bar.getPlacesTool()->getComboBox(0);
    ASSERT_NE(nullptr, places);
    ASSERT_TRUE(places->m_hWnd);
    EXPECT_EQ(ID_GUI_EXPLORER_PLACES, places->GetDlgCtrlID());

    // Indents: 0 for My Computer, 1 for every drive, then 2, 3, ... from C: down.
    std::vector<int> indents;
    std::vector<std::string> texts;
    for (int i = 0; i < places->GetCount(); ++i) {
        auto* folder = dynamic_cast<Gui_Shell_Folder*>(places->getRecord(i));
        ASSERT_NE(nullptr, folder);
        indents.push_back(folder->getIndent());
        texts.push_back(std::string(folder->getText()));
    }
    ASSERT_GE(indents.size(), 4u);
    EXPECT_EQ(0, indents[0]);
    EXPECT_EQ(1, indents[1]);
    // The path's folders below C:, each one level deeper.
    int depth = 0;
    // Starting at index 3 skips "C:\". Each further backslash ends one folder name, and the last
    // name has none after it, hence the extra one. For C:\Temp\kv\inner that is 2 + 1 = 3 levels,
    // with indents 2, 3 and 4.
    for (int i = 3; i < tree.Inner().GetLength(); ++i) depth += tree.Inner()[i] == '\\';
    ++depth;
    // Zero can mean "not found" because entry 0 is always My Computer, with indent 0.
    size_t chainStart = 0;
    // The first entry with indent 2 starts the chain; the drives themselves all have indent 1.
    for (size_t i = 0; i < indents.size(); ++i)
        if (indents[i] == 2) {
            chainStart = i;
            break;
        }
    ASSERT_NE(0u, chainStart) << "no chain under a drive";
    for (int level = 0; level < depth; ++level) {
        ASSERT_LT(chainStart + level, indents.size());
        EXPECT_EQ(2 + level, indents[chainStart + level]);
    }
    EXPECT_EQ("inner", texts[chainStart + depth - 1]);
    EXPECT_EQ(static_cast<int>(chainStart) + depth - 1, places->GetCurSel()) << "the folder shown is selected";
    // The check for zero above makes this index valid.
    EXPECT_EQ(1, indents[chainStart - 1]) << "the chain follows its drive";

    // Picking My Computer in the drop-down goes there.
    places->SetCurSel(0);
    // SetCurSel changes the selection without notifying the parent, so the notification that a
    // user's choice would cause is sent by hand.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_GUI_EXPLORER_PLACES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(places->m_hWnd));
    EXPECT_TRUE(bar.isAtMyComputer());
}

TEST_F(ExplorerBar, DeleteSendsTheSelectedFileToTheRecycleBin) {
    Store(tree.Root());
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    // The paths are static and could still hold entries from another test in the same process.
    Deleted::paths.clear();
    {
        // The block limits the hook to this one command. It must be in place before the command is
        // sent, or the real delete call would run.
        Osc_Hook_Scope deleting(Gui_Explorer_File::DeleteCallHook(), &Deleted::Call);
        Gui_Container_List_Control& list = *bar.getListControl();
        list.SetItemState(RowOf(bar, "beta.txt"), LVIS_SELECTED, LVIS_SELECTED);
        // Sent to the bar and not to the list, so this also covers the way from the bar to the
        // code that deletes the selected rows.
        bar.SendMessage(WM_COMMAND, ID_GUI_LIST_DELETE);
    }
    ASSERT_EQ(1u, Deleted::paths.size());
    EXPECT_EQ(0, CString(Deleted::paths[0].c_str()).CompareNoCase(tree.Root() + "\\beta.txt"));
    EXPECT_TRUE(Deleted::toRecycleBin);
    EXPECT_EQ(-1, RowOf(bar, "beta.txt"));
}

TEST_F(ExplorerBar, TheViewAndSortCarryOverFromDrivesIntoAFolder) {
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    ASSERT_TRUE(bar.isAtMyComputer());
    Gui_Container_List_Control& list = *bar.getListControl();
    list.setViewStyle(LVS_REPORT);
    // A descending sort on column 2 is set while the drives are shown. Moving into a folder binds
    // the list to another table, and the settings must survive that change.
    list.sort(2, false);
    Place root(tree.Root());
    bar.navigateTo(root.list);
    EXPECT_EQ(LVS_REPORT, list.getViewStyle());
    EXPECT_EQ(2, list.getSettings().getSortColumn());
    EXPECT_FALSE(list.getSettings().isAscending());
}

namespace {

// A self-deleting bar that counts its deletions.
struct Counted_Bar : Gui_Explorer_Bar {
    // Passing true asks the base class to delete the object together with its window.
    Counted_Bar() : Gui_Explorer_Bar(true) {}
    ~Counted_Bar() override { ++deleted; }
    inline static int deleted = 0;
};

}  // namespace

TEST_F(ExplorerBar, ASelfDeletingBarGoesWithItsWindow) {
    Store(tree.Root());
    Counted_Bar::deleted = 0;
    {
        kv_test::Bar_Frame f;
        // The test never deletes this object. Once the frame is gone the pointer no longer refers
        // to a live bar, so the checks after the block use only the static counter and the
        // registry.
        auto* bar = new Counted_Bar;
        ASSERT_TRUE(Open(f, *bar, name));
        EXPECT_EQ(0, Counted_Bar::deleted);
    }
    EXPECT_EQ(1, Counted_Bar::deleted);
    Gui_Explorer_Bar_Settings_Container table;
    table.SetQualifier(name);
    ASSERT_EQ(1, table.GetCount());
    EXPECT_EQ(0, table.GetFirst()->getFolder().CompareNoCase(tree.Root())) << "the place was kept first";
}

TEST_F(ExplorerBar, ThePlacesDropDownHasItsTip) {
    Gui_Explorer_Bar bar;
    kv_test::Bar_Frame f;
    ASSERT_TRUE(Open(f, bar, name));
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = reinterpret_cast<HWND>(bar.getToolBar()->SendMessage(TB_GETTOOLTIPS));
    info.hdr.idFrom = ID_GUI_EXPLORER_PLACES;
    info.hdr.code = TTN_NEEDTEXTA;
    bar.SendMessage(WM_NOTIFY, ID_GUI_EXPLORER_PLACES, reinterpret_cast<LPARAM>(&info));
    // The answer is a string resource id packed into the pointer, not readable text, so the
    // pointer values are compared here and the text is loaded from the module in hinst afterwards.
    ASSERT_EQ(MAKEINTRESOURCEA(15261), info.lpszText);
    char text[64] = {};
    ASSERT_GT(::LoadStringA(info.hinst, 15261, text, sizeof text), 0);
    EXPECT_STREQ("Go to a different folder", text);
}
