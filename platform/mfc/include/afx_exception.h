// CException: the root of every failure thrown by pointer. The thrower allocates it; the
// handler that ends it calls Delete(). Also the framework's own failures: memory,
// unsupported operations and files.
#pragma once

#include "afx_object.h"
#include "afx_string.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the object when it was made with automatic deletion (the heap objects that
    // are thrown); an exception built on the stack is left alone.
    void Delete();

    // Copies at most nMaxError - 1 characters of the failure's text into lpszError.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
    // Shows the text in a message box (AfxMessageBox) and returns the box's answer. Without
    // a text of its own it shows string nMessageID (AFX_IDP_NO_ERROR_AVAILABLE when 0), and
    // "No error message is available." when the program has no such string.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// The system could not give the program the memory it asked for.
class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() : CException(TRUE) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// The object was asked for an operation it does not have.
class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException() : CException(TRUE) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// A file operation failed: the portable cause, the system's own error code and the file.
class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1)
        : CException(TRUE), m_cause(cause), m_lOsError(lOsError) {}

    // The cause that a Win32 error code (GetLastError) stands for; generic when it has no
    // closer one, none for 0.
    static int PASCAL OsErrorToException(LONG lOsError);
    // The cause that a C run-time errno value stands for.
    static int PASCAL ErrnoToException(int nErrno);
    // Always throw a heap CFileException by pointer carrying the error (an error of 0, no
    // error recorded, still throws, with the cause generic).
    [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    // A sentence naming the cause and the file ("an unnamed file" when none is known).
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    int m_cause;
    LONG m_lOsError;      // the system's error code, -1 when none is known
    CString m_strFileName;
};

// Each throws a new heap object by pointer (caught as CException*; the handler calls Delete()).
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1,
                                               LPCTSTR lpszFileName = nullptr);
