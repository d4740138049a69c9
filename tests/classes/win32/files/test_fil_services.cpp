/*
 * Checks the free functions that wrap the system's file calls: unique names, shell deletion,
 * opening, temporary names, path splitting, volumes and times. Failures come in two forms, and the
 * tests pin down which call uses which: some throw an exception with the system's error code,
 * others return false or a special value. The naming tests build up files step by step, since each
 * expected name depends on those already in the folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_obj.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/osc_file.h"

using kv_test::CatchThrown;
using kv_test::FieldText;
using kv_test::TestFolder;

namespace {

// Formats the local month and day, in that order, so the format needs two integer fields. On 7
// March "a%02d%02d000.txt" gives "a0307000.txt".
CString Today(const char* format) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString text;
    text.Format(format, now.wMonth, now.wDay);
    return text;
}

}  // namespace

TEST(UniqueNames, ACounterGoesBetweenNameAndExtension) {
    TestFolder folder;
    EXPECT_STREQ(folder / "a.txt", Osc_MakeUniqueFileName(folder / "a.txt")) << "no such file yet";
    folder.WriteFile("a.txt", "");
    // The counter starts at 0 and is put straight before the extension, with no separator.
    EXPECT_STREQ(folder / "a0.txt", Osc_MakeUniqueFileName(folder / "a.txt"));
    folder.WriteFile("a0.txt", "");
    EXPECT_STREQ(folder / "a1.txt", Osc_MakeUniqueFileName(folder / "a.txt"));
    // With a.txt and a0.txt already there, this takes every one-digit counter. The next free name
    // is a10.txt, so the counter grows to two digits without padding.
    for (int i = 1; i <= 9; ++i) {
        CString name;
        name.Format("a%d.txt", i);
        folder.WriteFile(name, "");
    }
    EXPECT_STREQ(folder / "a10.txt", Osc_MakeUniqueFileName(folder / "a.txt"));

    // Without an extension the counter goes at the end of the name.
    folder.WriteFile("readme", "");
    EXPECT_STREQ(folder / "readme0", Osc_MakeUniqueFileName(folder / "readme"));
}

TEST(UniqueNames, TheDatedSchemePutsMonthDayAndThreeDigits) {
    TestFolder folder;
    EXPECT_STREQ(folder / "a.txt", Osc_MakeDatedUniqueFileName(folder / "a.txt"));
    folder.WriteFile("a.txt", "");
    const CString first = Today("a%02d%02d000.txt");
    EXPECT_STREQ(folder / first, Osc_MakeDatedUniqueFileName(folder / "a.txt"));
    // Taking the name ending in 000 moves the next one on to 001; the date part stays the same.
    folder.WriteFile(first, "");
    EXPECT_STREQ(folder / Today("a%02d%02d001.txt"), Osc_MakeDatedUniqueFileName(folder / "a.txt"));
    EXPECT_STREQ(folder / Today("a%02d%02d001.txt"), Osc_MakeDatedFileName(folder / "a.txt"));
}

TEST(ShellDelete, DeletesFilesAndFoldersWithTheirContents) {
    TestFolder folder;
    folder.WriteFile("f.txt", "x");
    folder.MakeFolder("sub");
    folder.WriteFile("sub\\g.txt", "y");
    // Zero is the result for success. The second call is given a folder that still has a file in
    // it.
    EXPECT_EQ(0, Osc_ShellDeleteFile(folder / "f.txt", false));
    EXPECT_EQ(0, Osc_ShellDeleteFile(folder / "sub", false));
    EXPECT_EQ("", folder.List());
}

TEST(ShellDelete, AnOverLongPathIsRefusedBeforeAnythingIsDeleted) {
    TestFolder folder;
    // A file whose path is the longest the system takes; the same path with one more
    // character, cut to the limit, would name it.
    const int room = Fil_MaxPathLength - 1 - (folder.Path().GetLength() + 1);
    // The room is the limit less the terminator, the folder's path and one separator: a folder
    // path of 40 characters leaves the limit minus 42. A negative room would turn into a huge size
    // in the cast below.
    ASSERT_GT(room, 8);
    const std::string name(static_cast<size_t>(room), 'n');
    folder.WriteFile(name.c_str(), "keep me");
    const CString longest = folder / name.c_str();
    ASSERT_EQ(Fil_MaxPathLength - 1, longest.GetLength());

    // Both paths, cut to the limit, would be exactly the existing file's path. Deleting a
    // shortened path would therefore destroy a file the caller did not name, which is why the call
    // has to refuse.
    for (const CString& path : {longest + "x", longest + "\\inner.txt"}) {
        auto e = CatchThrown<Exc_Bad_Parameter>([&] { Osc_ShellDeleteFile(path, false); });
        ASSERT_TRUE(e);
        EXPECT_EQ("Osc_ShellDeleteFile", FieldText(*e, "Method"));
        EXPECT_EQ("path", FieldText(*e, "Parameter"));
        EXPECT_EQ("Path too long to delete: it would have to be shortened", FieldText(*e, "Description"));
    }
    // The content is still there after both refused calls.
    EXPECT_EQ("keep me", folder.ReadFile(name.c_str()));

    EXPECT_TRUE(CatchThrown<Exc_Bad_Parameter>([] { Osc_ShellDeleteFile("", false); })) << "nothing to delete";
    EXPECT_EQ(0, Osc_ShellDeleteFile(longest, false)) << "the longest path itself is fine";
    EXPECT_EQ("", folder.List());
}

TEST(ShellDelete, AMissingFileIsAFailureWithoutErrorCodes) {
    TestFolder folder;
    auto e = CatchThrown<Exc_Bad_System_Call>([&] { Osc_ShellDeleteFile(folder / "missing.txt", false); });
    ASSERT_TRUE(e);
    // Both codes are 0, so a caller can tell this failure by the exception's type but not by its
    // numbers.
    EXPECT_EQ(0, e->GetPrimaryError());
    EXPECT_EQ(0, e->GetSecondaryError());
}

TEST(FileCalls, FailuresThrowTheSystemsError) {
    TestFolder folder;
    // Each row pairs a call that must fail with the system error expected in the exception. The
    // lambdas hold the folder by reference, so it has to outlive the table.
    const struct {
        const char* what;
        std::function<void()> call;
        long error;
    } cases[] = {
        {"folder that exists", [&] { Osc_CreateDirectory(folder.Path(), nullptr); }, ERROR_ALREADY_EXISTS},
        {"open of a missing file",
         [&] { Osc_CreateFile(folder / "missing", GENERIC_READ, 0, OPEN_EXISTING, 0, nullptr); }, ERROR_FILE_NOT_FOUND},
        {"temporary name in a missing folder",
         [&] {
             CString name;
             Osc_GetTempFileName(folder / "missing", "VXQ", 0, name);
         },
         ERROR_DIRECTORY},
        {"short name of a missing file",
         [&] {
             CString name;
             Osc_GetShortPathName(folder / "missing", name);
         },
         ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        auto e = CatchThrown<Exc_Bad_System_Call>(c.call);
        // Stops at the first row that throws nothing, since the lines below dereference the
        // exception.
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(c.error, e->GetPrimaryError()) << c.what;
        EXPECT_EQ(0, e->GetSecondaryError()) << c.what;
    }
}

TEST(FileCalls, PathsFoldersAndTemporaryNames) {
    TestFolder folder;
    CString filePart;
    // The path is resolved as text: "x\..\x\y.txt" folds to "x\y.txt" although no folder x was
    // made.
    EXPECT_STREQ(folder / "x\\y.txt", Osc_GetFullPathName(folder / "x\\..\\x\\y.txt", &filePart));
    EXPECT_STREQ("y.txt", filePart);

    CString temporary;
    // With 0 as the number the system picks one itself and creates the file, which reserves the
    // name.
    EXPECT_NE(0u, Osc_GetTempFileName(folder.Path(), "VXQ", 0, temporary));
    // Position 0 means that the temporary name begins with the folder and the prefix.
    EXPECT_EQ(0, temporary.Find(folder / "VXQ")) << temporary;
    // Skips the folder's path and the separator, because Exists takes a name relative to the
    // folder.
    EXPECT_TRUE(folder.Exists(temporary.Mid(folder.Path().GetLength() + 1))) << "the name is taken by an empty file";

    EXPECT_TRUE(Osc_CreateDirectory(folder / "made", nullptr));
    HANDLE file = Osc_CreateFile(folder / "made\\f.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle is used unchecked because a failed open throws. It was opened with no sharing, so
    // it is closed before the file is looked for.
    CloseHandle(file);
    EXPECT_TRUE(folder.Exists("made\\f.txt"));

    DWORD attributes = 0;
    EXPECT_TRUE(Osc_GetFileAttributes(folder / "made", attributes));
    EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A missing name gives false here, not an exception as in the failures table.
    EXPECT_FALSE(Osc_GetFileAttributes(folder / "missing", attributes));

    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_STREQ(current, Osc_GetCurrentDirectory());

    CString drive, directory, name, extension;
    // The extension starts at the last dot, so "archive.tar" stays whole. The drive keeps its
    // colon and the directory both of its backslashes, so joining the four parts gives the same
    // path again.
    Osc_SplitPath("C:\\dir\\sub\\archive.tar.gz", drive, directory, name, extension);
    EXPECT_STREQ("C:", drive);
    EXPECT_STREQ("\\dir\\sub\\", directory);
    EXPECT_STREQ("archive.tar", name);
    EXPECT_STREQ(".gz", extension);
    EXPECT_STREQ("C:\\dir\\sub\\archive.tar.gz", Osc_MakePath(drive, directory, name, extension));
}

TEST(FileCalls, VolumesDrivesAndDiskSpace) {
    TestFolder folder;
    // Three characters make a root such as "C:\"; the volume calls need the trailing backslash.
    const CString root = folder.Path().Left(3);
    CString label, fileSystem;
    DWORD serial = 0, longest = 0, flags = 0;
    Osc_GetVolumeInformation(root, label, serial, longest, flags, fileSystem);
    EXPECT_FALSE(fileSystem.IsEmpty());
    EXPECT_GT(longest, 0u);
    EXPECT_TRUE(CatchThrown<Exc_Bad_System_Call>(
        [&] { Osc_GetVolumeInformation(folder / "missing\\", label, serial, longest, flags, fileSystem); }));

    // Holds when the temporary folder is on a fixed disk. A root that does not exist is reported
    // as a drive type of its own, without an exception.
    EXPECT_EQ(DRIVE_FIXED, Osc_GetDriveType(root));
    EXPECT_EQ(DRIVE_NO_ROOT_DIR, Osc_GetDriveType(folder / "missing\\"));

    Gfc_uInt64 total, free;
    EXPECT_TRUE(Osc_GetDiskFreeSpace(root, total, free));
    EXPECT_GT(total.GetValue(), 0u);
    EXPECT_LE(free.GetValue(), total.GetValue());
    // The outputs still hold the figures of the successful call, so the zeros below show that a
    // failure overwrites them.
    EXPECT_FALSE(Osc_GetDiskFreeSpace(folder / "missing\\", total, free));
    EXPECT_EQ(0u, total.GetValue());
    EXPECT_EQ(0u, free.GetValue());
}

TEST(FileCalls, LocalFileTimesBecomeUniversalOnes) {
    FILETIME universal;
    GetSystemTimeAsFileTime(&universal);
    FILETIME local;
    // Goes from universal to local time with the system's call and back with the wrapper. The
    // offset is a whole number of minutes, so nothing is rounded and both halves must match
    // exactly.
    ASSERT_TRUE(FileTimeToLocalFileTime(&universal, &local));
    const FILETIME back = Osc_LocalFileTimeToFileTime(local);
    EXPECT_EQ(universal.dwLowDateTime, back.dwLowDateTime);
    EXPECT_EQ(universal.dwHighDateTime, back.dwHighDateTime);
}
