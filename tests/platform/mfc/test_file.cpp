/*
 * Exercises CFile against real files: reading and writing, open modes, sharing, locks, duplicate
 * handles, status, and the exceptions raised on failure. Each test works in a folder of its own
 * that the fixture makes before it and clears after it, and builds its paths through Path.
 * FailureOf turns a thrown exception into a pair of cause and system error that can be compared.
 * Many tests depend on when a file is closed: the system refuses conflicting openers and the
 * fixture can't delete what is still held, so inner blocks and explicit Close calls are part of
 * the checks.
 */
#include <gtest/gtest.h>
#include <afx.h>

#include <string>

namespace {

// A fresh folder under the temporary path for each test, removed with everything in it.
class FileTest : public testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(sizeof temp, temp));
        char name[64];
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart, as in kv_file_1234_1 and kv_file_1234_2.
        wsprintfA(name, "kv_file_%lu_%lu", GetCurrentProcessId(), ++s_counter);
        // GetTempPathA ends its result with a backslash, so the name follows directly.
        m_folder = std::string(temp) + name;
        ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
    }
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // The search also returns "." and ".."; deleting those simply fails, and the result is
            // ignored.
            do {
                const std::string path = m_folder + "\\" + found.cFileName;
                // DeleteFileA refuses read-only files, which a test may leave behind when it fails
                // halfway.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            // Must come before the folder is removed, since an open search keeps the folder in
            // use.
            FindClose(search);
        }
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* name) const { return m_folder + "\\" + name; }

    // Replaces any earlier content. The file is closed when the object goes out of scope, so the
    // test can open it again at once in any mode.
    void WriteFile(const char* name, const std::string& bytes) {
        CFile file(Path(name).c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    std::string ReadFile(const char* name) {
        CFile file(Path(name).c_str(), CFile::modeRead);
        std::string bytes(file.GetLength(), '\0');
        // Cuts the buffer to what was really read. An empty file works too: nothing is asked for
        // and the result is an empty string.
        bytes.resize(file.Read(&bytes[0], static_cast<UINT>(bytes.size())));
        return bytes;
    }

    std::string m_folder;
    // Static because each test gets a new fixture object; a plain member would start from zero
    // every time.
    static unsigned long s_counter;
};
unsigned long FileTest::s_counter = 0;

// Runs an operation that must throw a CFileException and returns its cause and OS error.
template <typename Operation>
std::pair<int, LONG> FailureOf(Operation operation) {
    try {
        operation();
    } catch (CFileException* e) {
        // Copied out first, because Delete() may free the exception.
        const std::pair<int, LONG> result(e->m_cause, e->m_lOsError);
        e->Delete();
        return result;
    }
    // Marks the test as failed but lets it go on; the pair of -1 matches no expected cause, so the
    // caller's comparison fails too.
    ADD_FAILURE() << "no CFileException was thrown";
    return {-1, -1};
}

}  // namespace

TEST_F(FileTest, WritesReadsSeeksAndSizes) {
    CFile file(Path("data.txt").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(11u, file.GetLength());
    EXPECT_EQ(11u, file.GetPosition());

    char buffer[16] = {};
    file.SeekToBegin();
    EXPECT_EQ(5u, file.Read(buffer, 5));
    EXPECT_EQ("hello", std::string(buffer, 5));
    // Five bytes before the end of 11 is position 6, the start of "world".
    EXPECT_EQ(6, file.Seek(-5, CFile::end));
    EXPECT_EQ(5u, file.Read(buffer, sizeof buffer));  // a short read at the end is no failure
    EXPECT_EQ("world", std::string(buffer, 5));
    // At the end of the file a read gives 0 bytes and no exception, so loops can end on the count.
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
    // The last read left the position at 11, and 11 - 3 = 8.
    EXPECT_EQ(8, file.Seek(-3, CFile::current));

    // Cuts the 11 bytes down to the 5 of "hello", while the position was at 8, beyond the new end.
    file.SetLength(5);
    EXPECT_EQ(5u, file.GetLength());
    EXPECT_EQ(5u, file.SeekToEnd());
    file.Flush();
    file.Close();
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
    file.Close();  // closing again is harmless
    EXPECT_EQ("hello", ReadFile("data.txt"));
}

TEST_F(FileTest, NamesOfTheOpenFile) {
    WriteFile("report.final.txt", "x");
    CFile file;
    ASSERT_TRUE(file.Open(Path("report.final.txt").c_str(), CFile::modeRead));
    EXPECT_STREQ(Path("report.final.txt").c_str(), file.GetFilePath());
    EXPECT_STREQ("report.final.txt", file.GetFileName());
    // Only the last extension is dropped; the earlier dot belongs to the title.
    EXPECT_STREQ("report.final", file.GetFileTitle());
    // Changes only the names the object holds. No such file exists, and the open handle is not
    // touched.
    file.SetFilePath("C:\\other\\name");
    EXPECT_STREQ("name", file.GetFileTitle());
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
}

TEST_F(FileTest, CreateTruncatesUnlessAskedNotTo) {
    WriteFile("keep.txt", "content");
    {
        CFile file(Path("keep.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // The 7 bytes of "content" are still there: with modeNoTruncate an existing file is opened
        // as it is.
        EXPECT_EQ(7u, file.GetLength());
    }
    EXPECT_EQ("content", ReadFile("keep.txt"));
    { CFile file(Path("keep.txt").c_str(), CFile::modeCreate | CFile::modeWrite); }
    // The object in the block above was opened without modeNoTruncate and closed at once; opening
    // alone was enough to empty the file.
    EXPECT_EQ("", ReadFile("keep.txt"));
}

TEST_F(FileTest, OpenReportsFailuresWithoutThrowing) {
    const std::string missing = Path("missing.txt");
    CFile file;
    CFileException error;
    // The details go into the caller's exception object, which is filled but not thrown.
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.m_lOsError);
    EXPECT_STREQ(missing.c_str(), error.m_strFileName);
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);

    // The same error object is used again, so its old cause must be overwritten. A missing folder
    // gives a different cause from a missing file.
    EXPECT_FALSE(file.Open(Path("no folder\\x.txt").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::badPath, error.m_cause);
    // The exception object is optional; without it only the result tells of the failure.
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead));
}

TEST_F(FileTest, FailuresThrowFileExceptionsWithTheSystemError) {
    const std::string missing = Path("missing.txt");
    // The constructor has no result to return, so the failure that Open reports by FALSE is thrown
    // here.
    EXPECT_EQ(std::make_pair(int(CFileException::fileNotFound), LONG(ERROR_FILE_NOT_FOUND)),
              FailureOf([&] { CFile file(missing.c_str(), CFile::modeRead); }));
    EXPECT_EQ(CFileException::fileNotFound, FailureOf([&] { CFile::Remove(missing.c_str()); }).first);
    EXPECT_EQ(CFileException::fileNotFound,
              FailureOf([&] { CFile::Rename(missing.c_str(), Path("b").c_str()); }).first);

    WriteFile("data.txt", "abc");
    CFile writeOnly(Path("data.txt").c_str(), CFile::modeWrite);
    char byte;
    EXPECT_EQ(CFileException::accessDenied, FailureOf([&] { writeOnly.Read(&byte, 1); }).first);
    // One byte before the start of the file is no valid position.
    EXPECT_EQ(CFileException::badSeek, FailureOf([&] { writeOnly.Seek(-1, CFile::begin); }).first);
    // The exclusive open that follows would be refused while this handle exists.
    writeOnly.Close();

    // Another exclusive opener is refused while the file is open.
    CFile exclusive(Path("data.txt").c_str(), CFile::modeRead | CFile::shareExclusive);
    CFile second;
    CFileException error;
    // The second opener itself allows all sharing; it is the first one's exclusive mode that
    // refuses it.
    EXPECT_FALSE(second.Open(Path("data.txt").c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
}

TEST_F(FileTest, ChangesThroughAReadOnlyHandleThrowTheSystemsError) {
    WriteFile("data.txt", "abcdef");
    CFile readOnly(Path("data.txt").c_str(), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(std::make_pair(int(CFileException::accessDenied), LONG(ERROR_ACCESS_DENIED)),
              FailureOf([&] { readOnly.Write("x", 1); }));
    // The system's error for a length change varies (Wine: an invalid parameter); the cause
    // follows from it.
    const auto shortened = FailureOf([&] { readOnly.SetLength(2); });
    EXPECT_NE(LONG(NO_ERROR), shortened.second);
    // Compares with the mapping instead of a fixed cause, so the check holds for whichever error
    // the system chose.
    EXPECT_EQ(CFileException::OsErrorToException(shortened.second), shortened.first);
    readOnly.Close();
    // Neither refused change left a trace in the file.
    EXPECT_EQ("abcdef", ReadFile("data.txt"));
}

// A handle that is no longer valid (closed behind the object's back): Close and Duplicate
// report it, Abort closes what it can and never throws.
TEST_F(FileTest, AbortForgetsTheFileWithoutThrowingWhereCloseReports) {
    WriteFile("data.txt", "abc");
    CFile file(Path("data.txt").c_str(), CFile::modeRead | CFile::shareExclusive);
    file.Abort();
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
    EXPECT_STREQ("", file.GetFilePath());
    CFile again;
    EXPECT_TRUE(again.Open(Path("data.txt").c_str(), CFile::modeRead | CFile::shareExclusive)) << "Abort closed it";
    again.Close();
    file.Abort();  // nothing open: nothing happens
    // Abort also works on an object that never had a file.
    CFile().Abort();

    CFile closedBehind(Path("data.txt").c_str(), CFile::modeRead | CFile::shareDenyNone);
    ::CloseHandle(closedBehind.m_hFile);
    // If Duplicate did succeed, its result would be deleted and FailureOf would report the missing
    // exception.
    EXPECT_EQ(std::make_pair(int(CFileException::invalidFile), LONG(ERROR_INVALID_HANDLE)),
              FailureOf([&] { delete closedBehind.Duplicate(); }));
    EXPECT_EQ(CFileException::invalidFile, FailureOf([&] { closedBehind.GetPosition(); }).first);
    EXPECT_EQ(CFileException::invalidFile, FailureOf([&] { closedBehind.Flush(); }).first);
    CFile reported;
    // A second object takes the same dead handle, so Close can be tried on it while closedBehind
    // keeps its handle for the Abort at the end.
    reported.m_hFile = closedBehind.m_hFile;
    EXPECT_EQ(CFileException::invalidFile, FailureOf([&] { reported.Close(); }).first);
    EXPECT_EQ(CFile::hFileNull, reported.m_hFile) << "a failed close still forgets the handle";
    // For the same dead handle on which Close threw, Abort stays silent and still resets the
    // object.
    closedBehind.Abort();
    EXPECT_EQ(CFile::hFileNull, closedBehind.m_hFile);
}

TEST_F(FileTest, LockedRangesCannotBeLockedTwice) {
    WriteFile("data.txt", "0123456789");
    CFile first(Path("data.txt").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    CFile second(Path("data.txt").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    // The arguments are a start and a length: this locks bytes 2 to 5.
    first.LockRange(2, 4);
    // Byte 3 lies inside the locked range. Locks belong to the handle, so the second object is
    // refused even within one process.
    EXPECT_EQ(CFileException::lockViolation, FailureOf([&] { second.LockRange(3, 1); }).first);
    second.LockRange(6, 2);  // next to the locked range
    first.UnlockRange(2, 4);
    // The same request as the one refused above; it succeeds now that bytes 2 to 5 are free.
    second.LockRange(3, 1);
    second.UnlockRange(3, 1);
    second.UnlockRange(6, 2);
    // Byte 0 was never locked, and unlocking needs a matching lock.
    EXPECT_EQ(CFileException::lockViolation, FailureOf([&] { second.UnlockRange(0, 1); }).first);
}

TEST_F(FileTest, DuplicateSharesTheFile) {
    CFile file(Path("data.txt").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // The caller owns the copy and has to delete it.
    CFile* copy = file.Duplicate();
    copy->Write("abc", 3);
    EXPECT_EQ(3u, file.GetPosition());  // one file pointer behind both handles
    EXPECT_STREQ(file.GetFilePath(), copy->GetFilePath());
    delete copy;
    // The write through the copy moved the common position to 3, so reading from here without
    // going back would give nothing.
    file.SeekToBegin();
    char buffer[3];
    EXPECT_EQ(3u, file.Read(buffer, 3));
    EXPECT_EQ("abc", std::string(buffer, 3));
}

TEST_F(FileTest, AnAttachedHandleStaysOpen) {
    HANDLE handle = CreateFileA(Path("data.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    {
        // An object made from an existing handle only borrows it: the end of this block must not
        // close it.
        CFile file(handle);
        file.Write("xy", 2);
    }
    DWORD flags = 0;
    // Succeeds only for a handle that is still open; the test then closes it itself, as its owner.
    EXPECT_TRUE(GetHandleInformation(handle, &flags));
    EXPECT_TRUE(CloseHandle(handle));
}

TEST_F(FileTest, RenameRemoveAndStatusByName) {
    WriteFile("old.txt", "hello world");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(Path("old.txt").c_str(), status));
    EXPECT_EQ(11, status.m_size);
    EXPECT_STREQ(Path("old.txt").c_str(), status.m_szFullName);
    EXPECT_EQ(0, status.m_attribute & (CFile::directory | 0x80));
    EXPECT_NE(0, status.m_mtime.GetTime());

    CFile::Rename(Path("old.txt").c_str(), Path("new.txt").c_str());
    EXPECT_FALSE(CFile::GetStatus(Path("old.txt").c_str(), status));
    EXPECT_STREQ(Path("old.txt").c_str(), status.m_szFullName);  // the full name even when missing
    EXPECT_TRUE(CFile::GetStatus(Path("new.txt").c_str(), status));
    EXPECT_EQ("hello world", ReadFile("new.txt"));

    ASSERT_TRUE(CFile::GetStatus(m_folder.c_str(), status));
    // Status works for a folder as well, and the directory bit tells it from a file.
    EXPECT_EQ(CFile::directory, status.m_attribute & CFile::directory);

    CFile::Remove(Path("new.txt").c_str());
    EXPECT_FALSE(CFile::GetStatus(Path("new.txt").c_str(), status));
}

TEST_F(FileTest, StatusOfAnOpenFileAndSetStatus) {
    WriteFile("data.txt", "12345");
    CFileStatus status;
    {
        // The block closes the file before SetStatus has to open it by name to write its times.
        CFile file(Path("data.txt").c_str(), CFile::modeRead);
        ASSERT_TRUE(file.GetStatus(status));
        EXPECT_EQ(5, status.m_size);
        EXPECT_STREQ(Path("data.txt").c_str(), status.m_szFullName);
    }
    status.m_mtime = CTime(2001, 3, 5, 9, 7, 4);
    status.m_atime = CTime();
    status.m_ctime = CTime();
    // Leaves the file read-only on disk, which sets up the harder second SetStatus further down.
    status.m_attribute = CFile::readOnly;
    CFile::SetStatus(Path("data.txt").c_str(), status);

    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(Path("data.txt").c_str(), after));
    EXPECT_EQ(CTime(2001, 3, 5, 9, 7, 4), after.m_mtime);
    EXPECT_EQ(CFile::readOnly, after.m_attribute & CFile::readOnly);

    // Dropping the read-only bit comes before the times are written.
    after.m_attribute = CFile::normal;
    after.m_mtime = CTime(2002, 1, 1, 0, 0, 0);
    // The file is still read-only from the first call, so this one has to lift the attribute and
    // set a new time together.
    CFile::SetStatus(Path("data.txt").c_str(), after);
    ASSERT_TRUE(CFile::GetStatus(Path("data.txt").c_str(), after));
    EXPECT_EQ(0, after.m_attribute & CFile::readOnly);
    EXPECT_EQ(CTime(2002, 1, 1, 0, 0, 0), after.m_mtime);
    EXPECT_EQ(CFileException::fileNotFound,
              FailureOf([&] { CFile::SetStatus(Path("missing").c_str(), after); }).first);
}
