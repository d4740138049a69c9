#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/fil_list.h"

using kv_test::CatchThrown;
using kv_test::TestFolder;

namespace {

// x.txt, y.log, a hidden h.txt, the folder sub (with y.txt and deeper\w.txt) and the hidden
// folder hid (with z.txt).
class FolderListing : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("x.txt", "x");
        folder.WriteFile("y.log", "y");
        folder.WriteFile("h.txt", "h");
        SetFileAttributesA(folder / "h.txt", FILE_ATTRIBUTE_HIDDEN);
        folder.MakeFolder("sub");
        folder.WriteFile("sub\\y.txt", "y");
        folder.MakeFolder("sub\\deeper");
        folder.WriteFile("sub\\deeper\\w.txt", "w");
        folder.MakeFolder("hid");
        folder.WriteFile("hid\\z.txt", "z");
        SetFileAttributesA(folder / "hid", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    }

    // The entries' paths below the folder, in list order.
    std::vector<std::string> Relative(const Fil_FileSystem_List& list) const {
        std::vector<std::string> names;
        const std::string prefix = std::string(folder.Path()) + "\\";
        for (int i = 0; i < list.GetCount(); ++i) {
            const std::string full = static_cast<const char*>(list.GetAt(i).GetFullPath());
            names.push_back(full.compare(0, prefix.size(), prefix) == 0 ? full.substr(prefix.size()) : full);
        }
        return names;
    }

    std::vector<std::string> Sorted(std::vector<std::string> names) const {
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder folder;
};

}  // namespace

TEST_F(FolderListing, TheIncludeMaskChoosesFilesFoldersAndHiddenOnes) {
    const struct {
        int mask;
        std::vector<std::string> names;
    } cases[] = {
        {Fil_FileSystem_Spec::includeFiles, {"x.txt", "y.log"}},
        {Fil_FileSystem_Spec::includeDirectories, {"sub"}},
        {Fil_FileSystem_Spec::includeHiddenFiles, {"h.txt"}},
        {Fil_FileSystem_Spec::includeHiddenDirectories, {"hid"}},
        {15, {"h.txt", "hid", "sub", "x.txt", "y.log"}},
    };
    for (const auto& c : cases) {
        Fil_FileSystem_List list;
        const int added = list.AddMatches(Fil_FileSystem_Spec(folder / "*.*", false, c.mask));
        EXPECT_EQ(static_cast<int>(c.names.size()), added) << c.mask;
        EXPECT_EQ(c.names, Sorted(Relative(list))) << c.mask << ": never \".\" or \"..\"";
    }
}

TEST_F(FolderListing, SubfoldersFollowTheFolderOwnMatchesAndHiddenOnesAreNotSearched) {
    Fil_FileSystem_List list;
    Fil_FileSystem_Spec search(folder / "*.txt", true, Fil_FileSystem_Spec::includeFiles | Fil_FileSystem_Spec::includeHiddenDirectories);
    EXPECT_EQ(3, list.AddMatches(search));
    EXPECT_EQ((std::vector<std::string>{"x.txt", "sub\\y.txt", "sub\\deeper\\w.txt"}), Relative(list));

    Fil_FileSystem_Name entry = list.GetAt(1);
    EXPECT_STREQ("y", entry.GetName());
    EXPECT_STREQ(".txt", entry.GetExtension(true));
    EXPECT_TRUE(entry.Exists());
}

TEST_F(FolderListing, AMissingFolderAddsNothingAndAddsAccumulate) {
    Fil_FileSystem_List list;
    EXPECT_EQ(0, list.AddMatches(Fil_FileSystem_Spec(folder / "missing\\*.*")));
    EXPECT_EQ(2, list.AddMatches(Fil_FileSystem_Spec(folder / "*.*")));
    EXPECT_TRUE(list.Add(Fil_FileSystem_Name("C:\\extra.txt")));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_STREQ("C:\\extra.txt", list.GetAt(2).GetFullPath());
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
}

TEST(FileSystemList, OutOfRangeIndexesThrowWithTheBounds) {
    Fil_FileSystem_List list;
    list.Add(Fil_FileSystem_Name("C:\\a.txt"));
    for (int index : {1, -1}) {
        auto e = CatchThrown<Exc_Out_Of_Range>([&] { list.GetAt(index); });
        ASSERT_TRUE(e);
        EXPECT_EQ(0, e->GetLowerBound());
        EXPECT_EQ(1, e->GetUpperBound());
        EXPECT_EQ(index, e->GetAttempted());
    }
}

TEST(FileSystemList, ThePathBufferIsTheShellsListForm) {
    Fil_FileSystem_List list;
    std::unique_ptr<char[]> empty(list.GetPathBuffer());
    ASSERT_TRUE(empty);
    EXPECT_EQ('\0', empty[0]);

    list.Add(Fil_FileSystem_Name("C:\\a.txt"));
    list.Add(Fil_FileSystem_Name("\\\\srv\\share\\b"));
    std::unique_ptr<char[]> buffer(list.GetPathBuffer());
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string("C:\\a.txt\0\\\\srv\\share\\b\0\0", 24), std::string(buffer.get(), 24));
}

TEST(FileSystemSpec, OptionsAndCopies) {
    Fil_FileSystem_Spec search;
    EXPECT_FALSE(search.GetIncludeSubdirectories());
    EXPECT_TRUE(search.TestIncludeFlag(Fil_FileSystem_Spec::includeFiles));
    search.SetIncludeFlag(Fil_FileSystem_Spec::includeDirectories | Fil_FileSystem_Spec::includeHiddenFiles, true);
    search.SetIncludeFlag(Fil_FileSystem_Spec::includeFiles, false);
    EXPECT_EQ(6, search.GetIncludeMask());
    EXPECT_TRUE(search.TestIncludeFlag(6));
    EXPECT_FALSE(search.TestIncludeFlag(7)) << "all the bits asked for";
    search.SetIncludeSubdirectories(true);
    search = CString("C:\\d\\*.txt");

    Fil_FileSystem_Spec copy(search);
    EXPECT_TRUE(copy.GetIncludeSubdirectories());
    EXPECT_EQ(6, copy.GetIncludeMask());
    EXPECT_STREQ("C:\\d\\*.txt", copy.GetFullPath());
    Fil_FileSystem_Spec assigned;
    assigned = copy;
    EXPECT_EQ(6, assigned.GetIncludeMask());
}
