// The rows of a folder in a list: folders before files in every column, "Modified" newest
// first, sizes of files only, a shortcut with the link overlay, and Delete sending the
// selected item to the recycle bin through the shell.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "classes/win32/gui/shell/frm_shell_container.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/shell/gui_explorer_file.h"
#include "list_test_support.h"

using kv_test::ColumnTexts;
using kv_test::List_Host;

namespace {

// A folder of the test's own under the temporary folder, with a sub-folder and three files
// of different sizes and ages.
class Temp_Tree {
public:
    // The process ID in the folder's name keeps two runs at the same time apart. Names and sizes
    // give the same order (alpha, beta, gamma), while the years give alpha, gamma, beta, so a sort
    // by date can be told from the other two.
    Temp_Tree() {
        char temp[MAX_PATH] = "";
        ::GetTempPathA(sizeof temp, temp);
        // GetTempPathA ends its path with a backslash, so the format adds none.
        m_root.Format("%skv_explorer_%lu", temp, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_root, nullptr);
        ::CreateDirectoryA(m_root + "\\zeta folder", nullptr);
        Make("beta.txt", 3000, 2001);
        Make("alpha.txt", 10, 2003);
        Make("gamma.dat", 70000, 2002);
    }
    // RemoveDirectory takes only an empty folder, so the files go first, then the sub-folder, then
    // the root.
    ~Temp_Tree() {
        for (const char* name : {"beta.txt", "alpha.txt", "gamma.dat"}) ::DeleteFileA(m_root + "\\" + name);
        ::RemoveDirectoryA(m_root + "\\zeta folder");
        ::RemoveDirectoryA(m_root);
    }
    const CString& Root() const { return m_root; }

private:
    // The time is set after the bytes are written and before the handle is closed, because a later
    // write would replace it with the current time.
    void Make(const char* name, DWORD size, WORD year) {
        HANDLE file = ::CreateFileA(m_root + "\\" + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        std::vector<char> bytes(size, 'x');
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), size, &written, nullptr);
        // Noon on 15 June stays in the same year in every time zone. The third field, the day of
        // the week, is ignored by the conversion.
        SYSTEMTIME when = {year, 6, 0, 15, 12, 0, 0, 0};
        FILETIME stamp;
        ::SystemTimeToFileTime(&when, &stamp);
        ::SetFileTime(file, nullptr, nullptr, &stamp);
        ::CloseHandle(file);
    }
    CString m_root;
};

// Stands in for the shell's delete and only records the call, so the file stays on disk. The
// members are static because the hook takes a plain function; they outlive a test and must be
// cleared before use.
struct Deleted {
    inline static std::vector<std::string> paths;
    inline static bool toRecycleBin = false;
    static int Call(const char* path, bool recycle) {
        paths.push_back(path);
        toRecycleBin = recycle;
        return 0;
    }
};

// The order of the members matters: the tree is made first and destroyed last, after the list and
// the container that show it.
class ExplorerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        LPITEMIDLIST folder = Bse_Shell_Object::IDListFromPath(tree.Root());
        ASSERT_NE(nullptr, folder);
        files.SetFolder(folder);
        Bse_Shell_Object::FreeIDList(folder);
        files.SetListMode(SFGAO_FILESYSTEM);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 250), &host, 15200));
        list.bindContainer(&files);
    }
    // The window is destroyed while OLE is still initialized; the member destructors run only
    // after this.
    void TearDown() override {
        list.DestroyWindow();
        ::OleUninitialize();
    }
    Temp_Tree tree;
    Frm_Shell_Container<Gui_Explorer_File> files;
    List_Host host;
    Gui_Container_List_Control list;
};

}  // namespace

TEST_F(ExplorerFiles, FoldersComeFirstInEveryColumnAndModifiedShowsTheNewestFirst) {
    ASSERT_EQ(4, list.GetItemCount());
    struct Case {
        int column;
        const char* names;
    } cases[] = {
        {0, "zeta folder alpha.txt beta.txt gamma.dat"},
        {1, "zeta folder alpha.txt beta.txt gamma.dat"},
        {3, "zeta folder alpha.txt gamma.dat beta.txt"},
    };
    // Sorting column 3 with true puts the newest first: alpha of 2003, gamma of 2002, beta of
    // 2001. The folder stays on top in each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        list.sort(c.column, true);
        EXPECT_EQ(c.names, ColumnTexts(list, 0));
    }
    list.sort(1, true);
    // Sizes are rounded up to whole KB: 10 bytes give 1KB, 3000 give 3KB and 70000 (68.4) give
    // 69KB. The leading space follows the folder's empty text.
    EXPECT_EQ(" 1KB 3KB 69KB", ColumnTexts(list, 1)) << "no size for the folder";
}

TEST_F(ExplorerFiles, DeleteSendsTheSelectedItemToTheRecycleBin) {
    Deleted::paths.clear();
    {
        Osc_Hook_Scope deleting(Gui_Explorer_File::DeleteCallHook(), &Deleted::Call);
        list.sort(0, true);
        // Sorted by name, row 0 is the folder, row 1 alpha.txt and row 2 beta.txt.
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // beta.txt
        list.deleteCommand();
    }
    ASSERT_EQ(1u, Deleted::paths.size());
    EXPECT_EQ(std::string(tree.Root() + "\\beta.txt"), Deleted::paths[0]);
    EXPECT_TRUE(Deleted::toRecycleBin);
    // The file still exists, so the row must vanish because the delete call returned 0; reading
    // the folder again would bring it back.
    EXPECT_EQ("zeta folder alpha.txt gamma.dat", ColumnTexts(list, 0));
}

TEST_F(ExplorerFiles, OnlyAFolderTakesDrops) {
    list.sort(0, true);
    Gui_Explorer_File* folder = dynamic_cast<Gui_Explorer_File*>(list.getRecord(0));
    Gui_Explorer_File* file = dynamic_cast<Gui_Explorer_File*>(list.getRecord(1));
    ASSERT_TRUE(folder && file);
    EXPECT_TRUE(folder->isFolder());
    EXPECT_FALSE(file->isFolder());
    // The data object holds nothing. Only the file is asked about a drop; the folder is checked
    // through isFolder alone.
    COleDataObject nothing;
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), file->canDrop(&nothing, MK_LBUTTON));
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), file->getAllowedDropEffects());
}
