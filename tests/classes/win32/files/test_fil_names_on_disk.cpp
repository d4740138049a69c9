/*
 * Exercises the file-name classes against the real file system. Each test makes its own temporary
 * folder, fills it through the folder helper and then builds name objects from full paths inside
 * it, so what the queries answer depends on what was written just before. One test relies on the
 * process's current folder instead and switches it for a scope. Queries of a missing name go
 * through a shared helper that captures the exception's code, system error and path for
 * comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/files/filvinfo.h"
#include "classes/win32/files/osc_file.h"
#include "support/throws_own.h"

using kv_test::CatchThrown;
using kv_test::TestFolder;

namespace {

// Makes a folder the process's current one for a scope.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const char* folder) {
        // The old folder has to be read before the switch, as the system keeps no record of it
        // afterwards.
        GetCurrentDirectoryA(MAX_PATH, m_previous);
        SetCurrentDirectoryA(folder);
    }
    ~ScopedCurrentFolder() { SetCurrentDirectoryA(m_previous); }

private:
    char m_previous[MAX_PATH] = {};
};

// Succeeds when the query throws Exc_File_Error "file not found" about the path, with no
// system error.
::testing::AssertionResult ThrowsNotFound(const CString& path, const std::function<void()>& query) {
    // Neither starting number equals the value expected below, so a field left unfilled would show
    // up as a mismatch.
    int code = -1;
    long osError = 0;
    CString name;
    ::testing::AssertionResult thrown = kv_test::ThrowsOwn<Exc_File_Error>(query, [&](Exc_File_Error& e) {
        code = e.GetErrorCode();
        osError = e.GetOsError();
        name = e.GetFileName();
    });
    // A missing or different exception returns here with its own message, before the captured
    // fields are looked at.
    if (!thrown) return thrown;
    if (code != CFileException::fileNotFound || osError != -1 || name != path)
        return ::testing::AssertionFailure() << "code " << code << ", system error " << osError << ", file "
                                             << static_cast<const char*>(name);
    return thrown;
}

}  // namespace

TEST(NamesOnDisk, QueriesOfFilesFoldersAndMissingNames) {
    TestFolder folder;
    folder.WriteFile("f.txt", "12345");
    folder.WriteFile("h.txt", "");
    SetFileAttributesA(folder / "h.txt", FILE_ATTRIBUTE_HIDDEN);

    const Fil_FileSystem_Name file(folder / "f.txt");
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_FALSE(file.IsHidden());
    EXPECT_EQ(5u, file.GetSize().GetValue());
    EXPECT_EQ(COleDateTime::valid, file.GetModifiedTime().GetStatus());
    EXPECT_TRUE(Fil_FileSystem_Name(folder / "h.txt").IsHidden());
    EXPECT_TRUE(Fil_FileSystem_Name(folder.Path()).IsDirectory());
    EXPECT_TRUE(Fil_FileSystem_Spec(folder / "f.txt").Exists());

    // Kept as one string so that the path in the exception is compared with exactly the text the
    // name was built from. Exists answers false for it, while the four other queries have no
    // answer to give and throw.
    const CString missingPath = folder / "missing.txt";
    const Fil_FileSystem_Name missing(missingPath);
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(Fil_FileSystem_Spec(missingPath).Exists());
    EXPECT_TRUE(ThrowsNotFound(missingPath, [&] { missing.IsHidden(); }));
    EXPECT_TRUE(ThrowsNotFound(missingPath, [&] { missing.IsDirectory(); }));
    EXPECT_TRUE(ThrowsNotFound(missingPath, [&] { missing.GetSize(); }));
    EXPECT_TRUE(ThrowsNotFound(missingPath, [&] { missing.GetModifiedTime(); }));
}

TEST(NamesOnDisk, DeleteRemovesFilesAndFoldersSilently) {
    TestFolder folder;
    folder.WriteFile("f.txt", "x");
    folder.MakeFolder("sub");
    folder.WriteFile("sub\\inner.txt", "y");
    Fil_FileSystem_Name(folder / "f.txt").Delete();
    // The folder still holds inner.txt at this point, so Delete has to take the contents along
    // with it.
    Fil_FileSystem_Name(folder / "sub").Delete();
    EXPECT_EQ("", folder.List());
}

TEST(NamesOnDisk, MissingVolumeAndPathComeFromTheCurrentFolder) {
    TestFolder folder;
    // Declared after the test folder and so destroyed before it: the process has left the folder
    // by the time the folder object goes. Windows refuses to remove a directory that is a
    // process's current one.
    ScopedCurrentFolder current(folder.Path());
    Fil_FileSystem_Name name("f.txt");
    name.MakeFullyQualified();
    EXPECT_STREQ(folder / "f.txt", name.GetFullPath());

    Fil_FileSystem_Name withPath("\\elsewhere\\g.txt");
    withPath.MakeFullyQualified();
    // The first two characters are the drive, such as "C:", which gives "C:\elsewhere\g.txt". The
    // name brings its own directory, so nothing else of the current folder is added.
    EXPECT_STREQ(CString(folder.Path().Left(2)) + "\\elsewhere\\g.txt", withPath.GetFullPath()) << "only the volume";

    // The name has both volume and path, so it stays as it is; no drive Q: has to exist.
    Fil_FileSystem_Name complete("Q:\\x\\y.txt");
    complete.MakeFullyQualified();
    EXPECT_STREQ("Q:\\x\\y.txt", complete.GetFullPath());
}

TEST(NamesOnDisk, ShortPathOfAnExistingName) {
    TestFolder folder;
    folder.WriteFile("a rather long file name.text", "x");
    Fil_FileSystem_Name name(folder / "a rather long file name.text");
    const CString shortPath = name.GetShortPath();
    EXPECT_FALSE(shortPath.IsEmpty());
    // The long name has spaces and more than eight characters, so its 8.3 form carries a tilde.
    // This needs a volume on which short names are generated.
    EXPECT_NE(-1, shortPath.Find('~')) << shortPath;
    EXPECT_TRUE(CatchThrown<Exc_Bad_System_Call>([&] { Fil_FileSystem_Name(folder / "missing").GetShortPath(); }));
}

TEST(NamesOnDisk, CreateDirectoryPathMakesEveryMissingLevel) {
    TestFolder folder;
    // The last component counts as a file name and is left out, so the levels made are a, a\b and
    // a\b\c.
    const Fil_FileSystem_Name target(folder / "a\\b\\c\\file.txt");
    target.CreateDirectoryPath();
    EXPECT_TRUE(Fil_FileSystem_Name(folder / "a\\b\\c").IsDirectory());
    EXPECT_FALSE(folder.Exists("a\\b\\c\\file.txt")) << "only folders are made";
    target.CreateDirectoryPath();  // all there: nothing to do

    // A file stands where the first folder level is needed, so that level cannot be made and the
    // system's error ends up in the exception.
    folder.WriteFile("blocked", "a file in the way");
    auto e = CatchThrown<Exc_Bad_System_Call>([&] { Fil_FileSystem_Name(folder / "blocked\\x\\f.txt").CreateDirectoryPath(); });
    ASSERT_TRUE(e);
    EXPECT_NE(0, e->GetPrimaryError());
}

TEST(NamesOnDisk, TheRealVolumeOfTheTemporaryFolder) {
    TestFolder folder;
    Fil_FileSystem_Name name(folder / "f.txt");
    Fil_Volume_Info info(name.GetVolume());
    // An assertion rather than an expectation, because the pointer is dereferenced below.
    ASSERT_NE(nullptr, info.GetKind());
    EXPECT_GT(info.GetMaxComponentLength(), 0);
    const Gfc_uInt64 total = info.GetKind()->GetTotalBytes();
    const Gfc_uInt64 free = info.GetKind()->GetFreeBytes();
    EXPECT_GT(total.GetValue(), 0u);
    EXPECT_LE(free.GetValue(), total.GetValue());
    EXPECT_FALSE(name.HasIllegalCharacters());
    EXPECT_TRUE(name.IsLengthLegal());
}
