#include <gtest/gtest.h>

#include <string>

#include "classes/files/fil_name.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/stm_file.h"

#include <winioctl.h>

using kv_test::CatchThrown;
using kv_test::TestFolder;

namespace {

constexpr unsigned long long kFourGB = 1ULL << 32;
constexpr unsigned long long kBigLength = kFourGB + 4096 + 7;

// The bytes the file system really holds for a file. (Wine's GetCompressedFileSize gives
// the length; the allocation size of the standard information tells.)
unsigned long long AllocatedBytes(const CString& path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ~0ULL;
    FILE_STANDARD_INFO info = {};
    const BOOL known = GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info);
    CloseHandle(file);
    return known ? static_cast<unsigned long long>(info.AllocationSize.QuadPart) : ~0ULL;
}

void AskForSparse(Fil_File& file) {
    DWORD returned = 0;
    // Not every file system takes the request; one that leaves unwritten ranges out by
    // itself does not need it.
    DeviceIoControl(file.m_hFile, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
}

// A file of more than 4 GB of which only a few bytes are written, made only where the
// unwritten range takes no disk space: a small file lengthened to 64 MB shows first whether
// the file system keeps the range out.
class BigSparseFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder / "big.bin";
        {
            const CString probePath = folder / "probe.bin";
            Fil_File probe;
            ASSERT_TRUE(probe.Open(probePath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
            AskForSparse(probe);
            probe.SetLength64(64ULL << 20);
            probe.Close();
            if (AllocatedBytes(probePath) > (1ULL << 20))
                GTEST_SKIP() << "unwritten ranges take disk space here; no 4 GB file is made";
        }
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
        AskForSparse(file);
        file.SetLength64(kBigLength);
    }

    TestFolder folder;
    CString path;
    Fil_File file;
};

}  // namespace

TEST_F(BigSparseFile, LengthsAndPositionsPastFourGigabytes) {
    EXPECT_EQ(kBigLength, file.GetLength64().GetValue());
    EXPECT_EQ(0u, file.GetLength()) << "the 32-bit length is switched off";
    EXPECT_LT(AllocatedBytes(path), 1ULL << 20) << "the unwritten range takes no disk space";

    EXPECT_EQ(kFourGB + 100, file.Seek64(kFourGB + 100, CFile::begin).GetValue());
    file.Write("tail", 4);
    EXPECT_EQ(kFourGB + 104, file.GetPosition64().GetValue());
    EXPECT_EQ(0u, file.GetPosition()) << "the 32-bit position is switched off";

    EXPECT_EQ(kFourGB + 100, file.Seek64(Gfc_uInt64(-4LL), CFile::current).GetValue());
    char read[5] = {};
    EXPECT_EQ(4u, file.Read(read, 4));
    EXPECT_STREQ("tail", read);

    EXPECT_EQ(kBigLength - 1, file.Seek64(Gfc_uInt64(-1LL), CFile::end).GetValue());
    EXPECT_EQ(1u, file.Read(read, 4)) << "a read at the end gives what is left";
    EXPECT_EQ(0u, file.Read(read, 4)) << "and then nothing, without a failure";

    file.SetLength64(kFourGB + 102);
    EXPECT_EQ(kFourGB + 102, file.GetLength64().GetValue());
    file.Seek64(kFourGB + 100, CFile::begin);
    EXPECT_EQ(2u, file.Read(read, 4));
    file.SetLength64(10);
    EXPECT_EQ(10u, file.GetLength64().GetValue());
}

TEST_F(BigSparseFile, SizesFromTheStatusQueriesKeepAllSixtyFourBits) {
    Fil_File_Status open;
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(kBigLength, open.m_size.GetValue());
    file.Close();

    Fil_File_Status named;
    ASSERT_TRUE(Fil_File::GetStatus(path, named));
    EXPECT_EQ(kBigLength, named.m_size.GetValue());
    EXPECT_STREQ(path, named.m_fullName);
    EXPECT_EQ(kBigLength, Fil_FileSystem_Name(path).GetSize().GetValue());
}

TEST_F(BigSparseFile, TheFileStreamSeeksPastFourGigabytes) {
    file.Seek64(kFourGB + 100, CFile::begin);
    file.Write("far away", 8);
    file.Close();

    Stm_File stream;
    stream.Open(path, CFile::modeReadWrite | CFile::shareDenyNone);
    ASSERT_TRUE(stream);
    EXPECT_EQ(kBigLength, stream.GetLength().GetValue());
    char word[5] = {};
    stream >> Stm_SeekInBegin(kFourGB + 104);
    stream.read(word, 4);
    EXPECT_STREQ("away", word);
    stream << Stm_SeekOutEnd(Gfc_uInt64(-3LL)) << "end" << std::flush;
    EXPECT_EQ(kBigLength, stream.GetPosition().GetValue());
    EXPECT_EQ(kBigLength, stream.Seek(kBigLength, 0).GetValue());
    stream.SetLength(kFourGB + 1);
    EXPECT_TRUE(stream);
    EXPECT_EQ(kFourGB + 1, stream.GetLength().GetValue());
}
