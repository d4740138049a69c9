/*
 * Two streams open the same file, and the tests check how byte ranges locked through one affect
 * the other, then how a stream reports its length and name before, during and after it is open.
 * The first test hands one range from holder to holder: lock, write, flush, unlock, then lock and
 * read from the other side.
 */
#include <gtest/gtest.h>

#include <string>

#include "classes/base/stm_ios_list.h"
#include "classes/win32/files/stm_file.h"
#include "filfixco_test_support.h"

namespace {

// Creates the file when it is absent and keeps its bytes when it exists, so the second open does
// not empty it.
constexpr UINT kSharedOpen =
    CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate;

}  // namespace

TEST(StmFileLocks, OneHolderOfARangeAtATime) {
    // Declared first and so destroyed last, after the streams on its file.
    kv_test::Scratch_Folder folder;
    const CString path = folder.Path() + "\\shared.Dat";
    Stm_File first, second;
    ASSERT_TRUE(first.Open(path, kSharedOpen));
    ASSERT_TRUE(second.Open(path, kSharedOpen));
    EXPECT_EQ(Stm_Flag_Versioned | Stm_Flag_File, Stm_Ios_List::GetFlags(first));

    ASSERT_TRUE(first.LockRange(0ULL, 50, 0));
    EXPECT_FALSE(second.LockRange(0ULL, 50, 20));
    EXPECT_TRUE(second.LockRange(50ULL, 10, 0));  // the bytes after are not held
    // The holder writes in its own range through the same handle.
    first << Stm_SeekOutBegin(Gfc_uInt64(0ULL)) << "(0 ,-1)";
    // The text must reach the file before the range is given up, since the second stream reads
    // through its own handle.
    first.flush();
    EXPECT_TRUE(first.good());
    first.UnlockRange(0ULL, 50);

    ASSERT_TRUE(second.LockRange(0ULL, 50, 0));
    std::string read;
    second >> Stm_SeekInBegin(Gfc_uInt64(0ULL)) >> read;
    // Reading a string stops at white space, so "(0 ,-1)" yields "(0".
    EXPECT_EQ("(0", read);
    second.UnlockRange(0ULL, 50);
    second.UnlockRange(50ULL, 10);
}

TEST(StmFileLocks, LengthAndClosedStreams) {
    kv_test::Scratch_Folder folder;
    const CString path = folder.Path() + "\\length.Dat";
    Stm_File stream;
    EXPECT_FALSE(stream.LockRange(0ULL, 50, 0));
    EXPECT_EQ(0ULL, stream.GetLength().GetValue());
    ASSERT_TRUE(stream.Open(path, kSharedOpen));
    stream << "abc";
    EXPECT_EQ(3ULL, stream.GetLength().GetValue());  // pending writes count
    stream.SetLength(Gfc_uInt64(350ULL));
    EXPECT_EQ(350ULL, stream.GetLength().GetValue());
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_STREQ(path, stream.GetFileName());
    EXPECT_EQ(350u, kv_test::FileBytes(path).size());

    Stm_File missing;
    // The folder "none" was not made, so the open fails and sets the stream's fail state.
    EXPECT_FALSE(missing.Open(folder.Path() + "\\none\\x.Dat", CFile::modeReadWrite));
    EXPECT_TRUE(missing.fail());
}
