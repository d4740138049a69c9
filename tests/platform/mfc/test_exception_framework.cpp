// The framework's exceptions: reporting, file-failure causes, and throwing by pointer.
#include <gtest/gtest.h>
#include <afxwin.h>

#include <cerrno>
#include <string>

#include "support/message_box_recorder.h"
#include "test_string_ids.h"

namespace {

class ExceptionTest : public ::testing::Test {
protected:
    // Boxes are recorded and answered at once instead of waiting for a user.
    void SetUp() override { kv_test::InstallMessageBoxRecorder(); }
    // The answer outlives a test, so one that set IDRETRY must not pass it on to a test that
    // expects IDOK.
    void TearDown() override { kv_test::SetMessageBoxAnswer(IDOK); }
};

std::string MessageOf(CException& e) {
    char text[512];
    if (!e.GetErrorMessage(text, sizeof text)) return "<none>";
    return text;
}

// Runs the throwing code and returns what was caught as CException* (null if nothing).
template <typename Throw>
CException* Caught(Throw throwing) {
    // Only library exceptions are caught; others pass through to the test. The exception was
    // thrown by pointer, so it outlives the handler, and the caller has to call Delete() on it.
    try {
        throwing();
    } catch (CException* e) {
        return e;
    }
    return nullptr;
}

}  // namespace

TEST_F(ExceptionTest, ReportErrorShowsTheExceptionsOwnText) {
    CFileException failure(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND);
    failure.m_strFileName = "C:\\data\\missing.dat";
    // IDRETRY differs from the usual IDOK, so the next check shows that ReportError returns the
    // box's real answer.
    kv_test::SetMessageBoxAnswer(IDRETRY);
    EXPECT_EQ(IDRETRY, failure.ReportError(MB_RETRYCANCEL));
    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("C:\\data\\missing.dat was not found.", boxes[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_RETRYCANCEL), boxes[0].type);
}

TEST_F(ExceptionTest, ReportErrorWithoutATextFallsBack) {
    // FALSE turns automatic deletion off, as suits an object on the stack.
    CException plain(FALSE);
    EXPECT_EQ("<none>", MessageOf(plain));
    EXPECT_EQ(IDOK, plain.ReportError());
    // The string id is used because the exception has no text of its own; in the next call the id
    // yields no text either, and the built-in sentence appears.
    plain.ReportError(MB_OK | MB_ICONSTOP, IDS_TEST_REPORT_FAILED);
    plain.ReportError(MB_OK, IDS_TEST_MISSING_BLOCK);

    const auto boxes = kv_test::TakeRecordedBoxes();
    ASSERT_EQ(3u, boxes.size());
    // The program has no AFX_IDP_NO_ERROR_AVAILABLE string: the built-in text.
    EXPECT_EQ("No error message is available.", boxes[0].text);
    EXPECT_EQ("The report could not be printed.", boxes[1].text);
    EXPECT_EQ(static_cast<unsigned>(MB_OK | MB_ICONSTOP), boxes[1].type);
    EXPECT_EQ("No error message is available.", boxes[2].text);
}

// Several system errors share a cause, so the mapping can't be reversed: ERROR_CRC and
// ERROR_NOT_READY both become hardIO. Codes without a cause of their own, such as
// ERROR_INVALID_PARAMETER, end as generic.
TEST(FileException, Win32ErrorsMapToCauses) {
    const struct {
        LONG error;
        int cause;
    } cases[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_INVALID_NAME, CFileException::badPath},
        {ERROR_INVALID_DRIVE, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_FILE_EXISTS, CFileException::accessDenied},
        {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {ERROR_CANNOT_MAKE, CFileException::directoryFull},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_NOT_READY, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::generic},
        {ERROR_INVALID_PARAMETER, CFileException::generic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.cause, CFileException::OsErrorToException(c.error));
    }
}

// Works like the Win32 mapping: 0 gives none, and a value without a cause of its own, here EINVAL,
// gives generic.
TEST(FileException, ErrnoValuesMapToCauses) {
    EXPECT_EQ(CFileException::none, CFileException::ErrnoToException(0));
    EXPECT_EQ(CFileException::fileNotFound, CFileException::ErrnoToException(ENOENT));
    EXPECT_EQ(CFileException::accessDenied, CFileException::ErrnoToException(EACCES));
    EXPECT_EQ(CFileException::tooManyOpenFiles, CFileException::ErrnoToException(EMFILE));
    EXPECT_EQ(CFileException::invalidFile, CFileException::ErrnoToException(EBADF));
    EXPECT_EQ(CFileException::diskFull, CFileException::ErrnoToException(ENOSPC));
    EXPECT_EQ(CFileException::generic, CFileException::ErrnoToException(EINVAL));
}

TEST(FileException, EveryCauseHasItsOwnSentence) {
    // Indexed by cause, so it relies on none being 0 and endOfFile being the last value; a cause
    // added after endOfFile would not be covered.
    std::string seen[CFileException::endOfFile + 1];
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause) {
        CFileException e(cause);
        e.m_strFileName = "f.txt";
        seen[cause] = MessageOf(e);
        EXPECT_NE(std::string::npos, seen[cause].find("f.txt")) << seen[cause];
        // Compares with each sentence seen before: cause 3, for example, against 0, 1 and 2.
        for (int earlier = 0; earlier < cause; ++earlier) EXPECT_NE(seen[earlier], seen[cause]);
    }
    CFileException unnamed(CFileException::fileNotFound);
    EXPECT_EQ("An unnamed file was not found.", MessageOf(unnamed));
    CFileException denied(CFileException::accessDenied);
    denied.m_strFileName = "C:\\x";
    EXPECT_EQ("Access to C:\\x was denied.", MessageOf(denied));
    // Six bytes hold five characters and the terminator, so "Access to..." is cut to "Acces".
    // Cutting the text still counts as success.
    char tiny[6];
    EXPECT_TRUE(denied.GetErrorMessage(tiny, sizeof tiny));
    EXPECT_STREQ("Acces", tiny);
}

TEST(FileException, DefaultsAndRuntimeClass) {
    CFileException e;
    EXPECT_EQ(CFileException::none, e.m_cause);
    // The value -1 means that no system error was given; 0 would read as NO_ERROR.
    EXPECT_EQ(-1, e.m_lOsError);
    EXPECT_TRUE(e.m_strFileName.IsEmpty());
    EXPECT_TRUE(e.m_bAutoDelete);
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_STREQ("CFileException", e.GetRuntimeClass()->m_lpszClassName);
}

TEST(FrameworkExceptions, ThrownByPointerAndCaughtAsCException) {
    // The cause and the error number are given separately here, and both must arrive unchanged.
    CException* e = Caught([] { AfxThrowFileException(CFileException::diskFull, 112, "out.log"); });
    ASSERT_NE(nullptr, e);
    // DYNAMIC_DOWNCAST gives null for an object of another class, so the check after it also tests
    // the thrown type.
    CFileException* file = DYNAMIC_DOWNCAST(CFileException, e);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CFileException::diskFull, file->m_cause);
    EXPECT_EQ(112, file->m_lOsError);
    EXPECT_EQ("out.log", std::string(file->m_strFileName));
    // Frees the object that file points to as well; both pointers are dead until they are set
    // again.
    e->Delete();

    // Only the system error is given here; the cause is derived from it.
    e = Caught([] { CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "in.dat"); });
    file = DYNAMIC_DOWNCAST(CFileException, e);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CFileException::sharingViolation, file->m_cause);
    EXPECT_EQ(ERROR_SHARING_VIOLATION, file->m_lOsError);
    EXPECT_EQ("in.dat", std::string(file->m_strFileName));
    e->Delete();

    // No error recorded still throws.
    e = Caught([] { CFileException::ThrowOsError(0); });
    file = DYNAMIC_DOWNCAST(CFileException, e);
    ASSERT_NE(nullptr, file);
    // OsErrorToException(0) alone would give none, but an exception that is really thrown must not
    // claim that nothing failed.
    EXPECT_EQ(CFileException::generic, file->m_cause);
    EXPECT_TRUE(file->m_strFileName.IsEmpty());
    e->Delete();

    e = Caught([] { CFileException::ThrowErrno(ENOENT, "gone.txt"); });
    file = DYNAMIC_DOWNCAST(CFileException, e);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CFileException::fileNotFound, file->m_cause);
    // After ThrowErrno this field holds the errno value, not a Win32 code, so a reader must know
    // which call threw.
    EXPECT_EQ(ENOENT, file->m_lOsError);
    e->Delete();

    e = Caught([] { AfxThrowMemoryException(); });
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_EQ("Out of memory.", MessageOf(*e));
    // Delete() is used rather than the delete operator, because the exception itself decides
    // whether its memory is to be freed.
    e->Delete();

    e = Caught([] { AfxThrowNotSupportedException(); });
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
    // Guards against a match on the common base alone: the two classes are siblings under
    // CException.
    EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_EQ("The operation is not supported.", MessageOf(*e));
    e->Delete();
}
