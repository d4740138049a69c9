// CFileException: throwing, and its text.
#include "afx_exception.h"

#include "exception_text.h"

// Turns a Win32 error code or a C errno into a thrown CFileException, and builds the sentence
// shown for it. Both throwing helpers pick a portable cause and end in AfxThrowFileException.
// Later GetErrorMessage looks up the sentence for that cause and puts the file name into it.
IMPLEMENT_DYNAMIC(CFileException, CException)

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    // The exception lives on the heap and is thrown as a pointer, so whoever catches it and does
    // not rethrow it must call its Delete.
    CFileException* failure = new CFileException(cause, lOsError);
    failure->m_strFileName = lpszFileName;
    throw failure;
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    // OsErrorToException answers none for 0, which would make a thrown failure read as "No error
    // occurred". Zero therefore becomes generic here.
    const int cause = lOsError == 0 ? CFileException::generic : OsErrorToException(lOsError);
    AfxThrowFileException(cause, lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    const int cause = nErrno == 0 ? CFileException::generic : ErrnoToException(nErrno);
    // The errno goes into the argument for the system error, so that number must not be read as a
    // Win32 code: 17 is EEXIST here but ERROR_NOT_SAME_DEVICE there.
    AfxThrowFileException(cause, nErrno, lpszFileName);
}

namespace {

// One sentence per cause; %1 is the file.
LPCSTR CauseText(int cause) {
    switch (cause) {
    case CFileException::none: return "No error occurred while accessing %1.";
    case CFileException::fileNotFound: return "%1 was not found.";
    case CFileException::badPath: return "%1 is not a valid path, or a part of it does not exist.";
    case CFileException::tooManyOpenFiles: return "%1 could not be opened: too many files are open.";
    case CFileException::accessDenied: return "Access to %1 was denied.";
    case CFileException::invalidFile: return "%1 is not open, or its handle is not valid.";
    case CFileException::removeCurrentDir: return "%1 cannot be removed: it is the current folder.";
    case CFileException::directoryFull: return "%1 could not be created: the folder is full.";
    case CFileException::badSeek: return "Moving to a position in %1 failed.";
    case CFileException::hardIO: return "A hardware error occurred while accessing %1.";
    case CFileException::sharingViolation: return "%1 is in use by another program (sharing violation).";
    case CFileException::lockViolation: return "A part of %1 is locked by another program.";
    case CFileException::diskFull: return "The disk is full: %1 could not be written.";
    case CFileException::endOfFile: return "An attempt was made to access %1 past its end.";
    // Covers generic as well as any value outside the list.
    default: return "An unknown error occurred while accessing %1.";
    }
}

}  // namespace

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    const CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
    CString text;
    // The name is appended whole and not scanned again, so a file called "a%1.txt" appears as it
    // is. A percent sign without a 1 after it is copied like any other character.
    for (LPCSTR p = CauseText(m_cause); *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '1') {
            text += name;
            ++p;
        } else {
            text += *p;
        }
    }
    // A sentence that starts with the file name starts with a capital letter all the same.
    if (text.Find("an unnamed file") == 0) text.SetAt(0, 'A');
    return kv_exception::CopyErrorText(text, lpszError, nMaxError, pnHelpContext);
}
