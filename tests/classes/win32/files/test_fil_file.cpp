#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/filmmfil.h"

using kv_test::CatchThrown;
using kv_test::FieldText;
using kv_test::TestFolder;

TEST(FileOpen, AMissingFileAnswersFalseWithTheCauseAndTheSystemError) {
    TestFolder folder;
    const CString missing = folder / "missing.txt";
    Fil_File file;
    Exc_File_Error error;
    EXPECT_FALSE(file.Open(missing, CFile::modeRead, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(CFileException::fileNotFound, error.GetErrorCode());
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.GetOsError());
    EXPECT_STREQ(missing, error.GetFileName());

    folder.WriteFile("there.txt", "abc");
    EXPECT_TRUE(file.Open(folder / "there.txt", CFile::modeRead, &error));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(CFileException::none, error.GetErrorCode()) << "success is reported too";
    EXPECT_EQ(3u, file.GetLength64().GetValue());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileFailures, SystemFailuresBecomeFileErrorsWithTheName) {
    TestFolder folder;
    folder.WriteFile("read-only use.txt", "abc");
    Fil_File file;
    ASSERT_TRUE(file.Open(folder / "read-only use.txt", CFile::modeRead));
    auto e = CatchThrown<Exc_File_Error>([&] { file.Write("x", 1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(ERROR_ACCESS_DENIED, e->GetOsError());
    EXPECT_EQ(CFileException::accessDenied, e->GetErrorCode());
    EXPECT_STREQ(folder / "read-only use.txt", e->GetFileName());
    file.Close();

    Fil_File closed;
    EXPECT_TRUE(CatchThrown<Exc_File_Error>([&] { closed.GetLength64(); }));
    EXPECT_TRUE(CatchThrown<Exc_File_Error>([&] { closed.Seek64(1, CFile::begin); }));
    char buffer[4];
    EXPECT_TRUE(CatchThrown<Exc_File_Error>([&] { closed.Read(buffer, 4); }));
}

TEST(FileLength, SetLengthTruncatesAndExtendsWhileTheThirtyTwoBitOnesDoNothing) {
    TestFolder folder;
    Fil_File file;
    ASSERT_TRUE(file.Open(folder / "f.bin", CFile::modeCreate | CFile::modeReadWrite));
    file.Write("0123456789", 10);
    file.SetLength(3);
    EXPECT_EQ(10u, file.GetLength64().GetValue()) << "the 32-bit SetLength is switched off";
    file.SetLength64(4);
    EXPECT_EQ(4u, file.GetLength64().GetValue());
    EXPECT_EQ(4u, file.GetPosition64().GetValue());
    file.SetLength64(8);
    EXPECT_EQ(8u, file.GetLength64().GetValue());
    file.Seek64(0, CFile::begin);
    char read[9] = {};
    EXPECT_EQ(8u, file.Read(read, 8));
    EXPECT_EQ(std::string("0123\0\0\0\0", 8), std::string(read, 8));
    file.SetFilePath("another name");
    EXPECT_STREQ("another name", file.GetFilePath());
}

TEST(FileStatus, StatusOfFilesFoldersAndMissingPaths) {
    TestFolder folder;
    folder.WriteFile("f.txt", "12345");
    folder.MakeFolder("sub");

    Fil_File_Status status;
    ASSERT_TRUE(Fil_File::GetStatus(folder / "f.txt", status));
    EXPECT_EQ(5u, status.m_size.GetValue());
    EXPECT_EQ(0, status.m_attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(0, status.m_attributes & FILE_ATTRIBUTE_NORMAL);
    EXPECT_STREQ(folder / "f.txt", status.m_fullName);

    ASSERT_TRUE(Fil_File::GetStatus(folder / "sub", status));
    EXPECT_NE(0, status.m_attributes & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(Fil_File::GetStatus(folder / "sub\\", status)) << "a trailing separator names the folder too";

    EXPECT_FALSE(Fil_File::GetStatus(folder / "missing", status));
    EXPECT_FALSE(Fil_File::GetStatus("\\\\server-without-share", status)) << "no throw from a status query";
}

TEST(FileStatus, FileTimesSetAsLocalTimeReadBackTheSame) {
    TestFolder folder;
    Fil_File file;
    ASSERT_TRUE(file.Open(folder / "dated.txt", CFile::modeCreate | CFile::modeReadWrite));
    const COleDateTime when(2021, 7, 14, 9, 30, 15);
    file.SetFileTimes(when);
    Fil_File_Status open;
    ASSERT_TRUE(file.GetStatus(open));
    file.Close();

    Fil_File_Status named;
    ASSERT_TRUE(Fil_File::GetStatus(folder / "dated.txt", named));
    for (const COleDateTime* date : {&named.m_modified, &named.m_created, &named.m_accessed, &open.m_modified}) {
        EXPECT_EQ(2021, date->GetYear());
        EXPECT_EQ(7, date->GetMonth());
        EXPECT_EQ(14, date->GetDay());
        EXPECT_EQ(9, date->GetHour());
        EXPECT_EQ(30, date->GetMinute());
        EXPECT_EQ(15, date->GetSecond());
    }

    Fil_File closed;
    EXPECT_TRUE(CatchThrown<Exc_Bad_System_Call>([&] { closed.SetFileTimes(when); }));
}

TEST(FileStatus, FramedTextFormRoundTrips) {
    Fil_File_Status status;
    status.m_created = COleDateTime(2020, 1, 2, 3, 4, 5);
    status.m_modified = COleDateTime(2021, 12, 31, 23, 59, 58);
    status.m_accessed = COleDateTime(2022, 6, 7, 8, 9, 10);
    status.m_size = Gfc_uInt64(5, 1);
    status.m_attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN;
    status.m_fullName = "C:\\d\\f.txt";

    std::stringstream stream;
    kv_test::ScopedStreamMode mode(stream, Stm_Flag_Delimiters);
    stream << status;
    EXPECT_EQ("((01/02/2020 03:04:05) ,(12/31/2021 23:59:58) ,(06/07/2022 08:09:10) ,(1 ,5) ,34 ,(10 ,0 ,C:\\d\\f.txt))",
              stream.str());

    Fil_File_Status read;
    stream >> read;
    ASSERT_TRUE(stream);
    EXPECT_TRUE(read.m_modified == status.m_modified);
    EXPECT_TRUE(read.m_size == status.m_size);
    EXPECT_EQ(status.m_attributes, read.m_attributes);
    EXPECT_STREQ(status.m_fullName, read.m_fullName);
}

namespace {

struct MappedFile : public ::testing::Test {
    void SetUp() override {
        folder.WriteFile("mapped.bin", std::string(100, '.'));
        file = CreateFileA(folder / "mapped.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
    }
    void TearDown() override {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    TestFolder folder;
    HANDLE file = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST_F(MappedFile, TheViewIsTheWholeFileAndNeverGrows) {
    Fil_Memory_Mapped_File mapped;
    mapped.Create("", file, PAGE_READWRITE, 0, 100, 100, FILE_MAP_WRITE, 0, 0);
    EXPECT_EQ(100u, mapped.GetLength());
    mapped.Write("head", 4);
    mapped.Seek(96, CFile::begin);
    mapped.Write("tail", 4);
    try {
        mapped.Write("!", 1);
        ADD_FAILURE() << "a write past the view was carried out";
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::diskFull, e->m_cause);
        e->Delete();
    }
    mapped.SetLength(500);
    EXPECT_EQ(100u, mapped.GetLength()) << "the view cannot change its size";
    EXPECT_EQ(0u, mapped.GetBufferPtr(CFile::bufferCheck)) << "no direct access";

    mapped.SeekToBegin();
    char all[200] = {};
    EXPECT_EQ(100u, mapped.Read(all, sizeof all)) << "at most the view";
    EXPECT_EQ("head", std::string(all, 4));

    mapped.Flush(100, 10);  // past the end: nothing
    mapped.Flush(0, 1000);
    mapped.Close();
    mapped.Close();  // closing twice is harmless
    EXPECT_EQ(CFile::hFileNull, mapped.m_hFile);
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    const std::string content = folder.ReadFile("mapped.bin");
    EXPECT_EQ("head", content.substr(0, 4));
    EXPECT_EQ("tail", content.substr(96));
}

TEST(MappedMemory, ANamedMappingOverThePagingFileIsShared) {
    Fil_Memory_Mapped_File writer;
    Fil_Memory_Mapped_File reader;
    char name[64];
    wsprintfA(name, "kv-test-mapping-%lu", GetCurrentProcessId());
    writer.Create(name, INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 4096, 64, FILE_MAP_WRITE, 0, 0);
    reader.Create(name, INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 4096, 64, FILE_MAP_READ, 0, 0);
    writer.Write("shared", 6);
    char read[7] = {};
    EXPECT_EQ(6u, reader.Read(read, 6));
    EXPECT_STREQ("shared", read);

    auto e = CatchThrown<Exc_Bad_System_Call>(
        [&] { writer.MapView(FILE_MAP_WRITE, 0, 0, 1 << 20); });  // more than the mapping holds
    ASSERT_TRUE(e);
    EXPECT_NE(0, e->GetPrimaryError());
}
