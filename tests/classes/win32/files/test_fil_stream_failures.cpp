// Failures of the file under a file stream: each shows in the stream's state and in the
// exception log, and nothing is thrown out of the stream.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/stm_file.h"

using kv_test::TestFolder;

namespace {

// The exception log for a scope.
class ScopedFailureLog {
public:
    ScopedFailureLog() : m_previous(Exc_Exception::SetLogStream(&text)) {}
    ~ScopedFailureLog() { Exc_Exception::SetLogStream(m_previous); }
    bool Holds(const char* what) const { return text.str().find(what) != std::string::npos; }
    std::ostringstream text;

private:
    std::ostream* m_previous;
};

constexpr UINT kShared = CFile::shareDenyNone;

}  // namespace

TEST(FileStreamFailures, AReadOfAFileOpenedForWritingEndsTheData) {
    TestFolder folder;
    folder.WriteFile("w.txt", "abc");
    ScopedFailureLog log;
    Stm_File stream;
    ASSERT_TRUE(stream.Open(folder / "w.txt", CFile::modeWrite | kShared));
    std::string word;
    stream >> word;
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(word.empty());
    EXPECT_TRUE(log.Holds("Exc_File_Error")) << log.text.str();
}

TEST(FileStreamFailures, LengthChangesOfAFileOpenedForReadingSetBadbit) {
    TestFolder folder;
    folder.WriteFile("r.txt", "abcdef");
    ScopedFailureLog log;
    Stm_File stream;
    ASSERT_TRUE(stream.Open(folder / "r.txt", CFile::modeRead | kShared));
    stream.SetLength(Gfc_uInt64(2ULL));
    EXPECT_TRUE(stream.bad());
    EXPECT_TRUE(log.Holds("Exc_File_Error")) << log.text.str();
    stream.Close();
    EXPECT_EQ("abcdef", folder.ReadFile("r.txt"));
}

TEST(FileStreamFailures, ALengthChangeAfterAWriteThatCannotBeMadeChangesNothing) {
    TestFolder folder;
    folder.WriteFile("r.txt", "abcdef");
    ScopedFailureLog log;
    Stm_File stream;
    ASSERT_TRUE(stream.Open(folder / "r.txt", CFile::modeRead | kShared));
    stream << "xyz";  // held in the buffer until it is settled
    stream.SetLength(Gfc_uInt64(10ULL));
    EXPECT_TRUE(stream.bad());
    stream.Close();
    EXPECT_EQ("abcdef", folder.ReadFile("r.txt"));
}

// A pipe opened as a file has no position or length, and cannot be locked.
TEST(FileStreamFailures, WhatTheFileCannotDoSetsBadbitAndIsNotWaitedFor) {
    const std::string name = "\\\\.\\pipe\\kv-stm-file-" + std::to_string(::GetCurrentProcessId());
    HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, server);
    {
        ScopedFailureLog log;
        Stm_File stream;
        ASSERT_TRUE(stream.Open(name.c_str(), CFile::modeReadWrite | kShared));
        EXPECT_EQ(0ULL, stream.GetPosition().GetValue());
        EXPECT_TRUE(stream.bad());
        stream.clear();
        EXPECT_EQ(0ULL, stream.GetLength().GetValue());
        EXPECT_TRUE(stream.bad());
        EXPECT_TRUE(log.Holds("Exc_File_Error")) << log.text.str();
        // Refused by the system, not held by another: no waiting out the time allowed.
        const DWORD start = ::GetTickCount();
        EXPECT_FALSE(stream.LockRange(Gfc_uInt64(0ULL), 50, 60000));
        EXPECT_LT(::GetTickCount() - start, 30000u);
    }
    ::CloseHandle(server);
}
