// CFileException: the portable cause behind a Win32 error code or a C run-time errno.
#include "afx_exception.h"

#include <cerrno>

namespace {

// Reduces the many system error numbers to the few causes that CFileException knows. There are two
// tables of number and cause, one for Win32 codes and one for errno values, and a shared search
// runs through whichever the caller's function picks. Zero is answered as none before the search,
// and a number missing from the table becomes generic. Supporting another code takes only a new
// row.
struct CauseOfCode {
    // A Win32 code or an errno, depending on the table the row is in; the row itself does not tell
    // which.
    LONG code;
    int cause;
};

// Several codes share a cause, so the way back from cause to code is lost; the exception keeps the
// original number for that. Where no cause fits exactly, a near one is used: ERROR_FILE_EXISTS
// becomes accessDenied, and the user reads that access was denied.
const CauseOfCode kWin32Causes[] = {
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {ERROR_BAD_FORMAT, CFileException::invalidFile},
    {ERROR_INVALID_ACCESS, CFileException::accessDenied},
    {ERROR_INVALID_DRIVE, CFileException::badPath},
    {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
    {ERROR_NOT_SAME_DEVICE, CFileException::badPath},
    {ERROR_NO_MORE_FILES, CFileException::fileNotFound},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {ERROR_BAD_UNIT, CFileException::hardIO},
    {ERROR_NOT_READY, CFileException::hardIO},
    {ERROR_BAD_COMMAND, CFileException::hardIO},
    {ERROR_CRC, CFileException::hardIO},
    {ERROR_BAD_LENGTH, CFileException::badSeek},
    {ERROR_SEEK, CFileException::badSeek},
    {ERROR_NOT_DOS_DISK, CFileException::invalidFile},
    {ERROR_SECTOR_NOT_FOUND, CFileException::badSeek},
    {ERROR_WRITE_FAULT, CFileException::hardIO},
    {ERROR_READ_FAULT, CFileException::hardIO},
    {ERROR_GEN_FAILURE, CFileException::hardIO},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {ERROR_WRONG_DISK, CFileException::badPath},
    {ERROR_SHARING_BUFFER_EXCEEDED, CFileException::tooManyOpenFiles},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {ERROR_BAD_NETPATH, CFileException::badPath},
    {ERROR_NETWORK_BUSY, CFileException::accessDenied},
    {ERROR_DEV_NOT_EXIST, CFileException::badPath},
    {ERROR_ADAP_HDW_ERR, CFileException::hardIO},
    {ERROR_BAD_NET_RESP, CFileException::accessDenied},
    {ERROR_UNEXP_NET_ERR, CFileException::hardIO},
    {ERROR_NO_SPOOL_SPACE, CFileException::directoryFull},
    {ERROR_NETNAME_DELETED, CFileException::accessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_BAD_NET_NAME, CFileException::badPath},
    {ERROR_TOO_MANY_NAMES, CFileException::tooManyOpenFiles},
    {ERROR_SHARING_PAUSED, CFileException::badPath},
    {ERROR_REQ_NOT_ACCEP, CFileException::accessDenied},
    {ERROR_FILE_EXISTS, CFileException::accessDenied},
    {ERROR_CANNOT_MAKE, CFileException::directoryFull},
    {ERROR_ALREADY_ASSIGNED, CFileException::badPath},
    {ERROR_INVALID_PASSWORD, CFileException::accessDenied},
    {ERROR_NET_WRITE_FAULT, CFileException::hardIO},
    {ERROR_DISK_CHANGE, CFileException::fileNotFound},
    {ERROR_DRIVE_LOCKED, CFileException::lockViolation},
    {ERROR_BUFFER_OVERFLOW, CFileException::badPath},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {ERROR_NO_MORE_SEARCH_HANDLES, CFileException::tooManyOpenFiles},
    {ERROR_INVALID_TARGET_HANDLE, CFileException::invalidFile},
    {ERROR_INVALID_CATEGORY, CFileException::hardIO},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {ERROR_INVALID_LEVEL, CFileException::badPath},
    {ERROR_NO_VOLUME_LABEL, CFileException::badPath},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {ERROR_SEEK_ON_DEVICE, CFileException::badSeek},
    {ERROR_DIR_NOT_EMPTY, CFileException::accessDenied},
    {ERROR_NOT_LOCKED, CFileException::lockViolation},
    {ERROR_BAD_PATHNAME, CFileException::badPath},
    {ERROR_LOCK_FAILED, CFileException::lockViolation},
    {ERROR_BUSY, CFileException::accessDenied},
    {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_DIRECTORY, CFileException::badPath},
};

// Kept apart from the Win32 table because the same number can mean different things. 17 is EEXIST
// here and gives accessDenied, while in the other table it is ERROR_NOT_SAME_DEVICE and gives
// badPath.
const CauseOfCode kErrnoCauses[] = {
    {ENOENT, CFileException::fileNotFound},
    {ENOTDIR, CFileException::badPath},
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},
    {EEXIST, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},
    {EIO, CFileException::hardIO},
    {ESPIPE, CFileException::badSeek},
    {ENOSPC, CFileException::diskFull},
    {EDEADLK, CFileException::lockViolation},
};

// The array is taken by reference so that its length N is deduced, and a table can grow without a
// count to keep in step.
template <size_t N>
int CauseOf(const CauseOfCode (&table)[N], LONG code) {
    // The first match wins, so a second row for the same code would have no effect. The order of
    // the rows matters in no other way.
    for (const CauseOfCode& entry : table)
        if (entry.code == code) return entry.cause;
    // Codes without a row, such as ERROR_OUTOFMEMORY or EINVAL, end here.
    return CFileException::generic;
}

}  // namespace

int PASCAL CFileException::OsErrorToException(LONG lOsError) {
    // Neither table has a row for 0, so without this test success would come out as generic. A
    // caller about to throw has to deal with 0 itself, as ThrowOsError does.
    if (lOsError == NO_ERROR) return none;
    return CauseOf(kWin32Causes, lOsError);
}

int PASCAL CFileException::ErrnoToException(int nErrno) {
    if (nErrno == 0) return none;
    // Pass only errno values here; a Win32 code would be looked up in the wrong table and could
    // match an unrelated row.
    return CauseOf(kErrnoCauses, nErrno);
}
