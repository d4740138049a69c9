/*
 * Wraps a Win32 file handle in CFile, along with the full path it was opened by. Open turns the
 * mode flags into CreateFileA arguments, and reading, writing, seeking and locking then go
 * straight to the handle, with no buffer between. Failed calls mostly become a CFileException that
 * carries the Win32 error and a file name, while Open and GetStatus report failure by returning
 * FALSE. m_bCloseOnDelete says whether the destructor closes the handle. The static functions work
 * on names alone and need no open file.
 */
#include "afx.h"

#include <cstring>

#include "kv_scoped_handle.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The last Win32 error as a CFileException about the named file.
[[noreturn]] void ThrowLastError(LPCTSTR lpszFileName) {
    // GetLastError must be read before another API call can replace it, so callers come here
    // directly after the call that failed.
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

DWORD AccessOf(UINT nOpenFlags) {
    // The low two bits hold the access mode; a value that is neither modeRead nor modeWrite asks
    // for both rights.
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        return GENERIC_READ;
    case CFile::modeWrite:
        return GENERIC_WRITE;
    default:
        return GENERIC_READ | GENERIC_WRITE;
    }
}

DWORD ShareOf(UINT nOpenFlags) {
    // The share flags say what others are denied, while Win32 wants what they are allowed. Denying
    // write therefore becomes FILE_SHARE_READ.
    switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:  // shareCompat, shareExclusive
        return 0;
    }
}

DWORD CreationOf(UINT nOpenFlags) {
    // modeNoTruncate counts only together with modeCreate: it opens an existing file with its
    // contents kept, where modeCreate alone empties it. Without modeCreate a missing file is an
    // error.
    if (nOpenFlags & CFile::modeCreate)
        return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    return OPEN_EXISTING;
}

// The full path of a name; the name itself when it cannot be made full.
CString FullPath(LPCTSTR lpszFileName) {
    char full[MAX_PATH];
    char* namePart = nullptr;
    const DWORD n = GetFullPathNameA(lpszFileName, sizeof full, full, &namePart);
    // On success n is the length without the NUL; when the buffer is too small it is the size
    // needed, NUL included. A path of 259 characters gives 259 and fits in 260; one of 260 gives
    // 261 and falls back to the name as passed.
    if (n == 0 || n >= sizeof full) return CString(lpszFileName);
    return CString(full);
}

// A null source becomes an empty name, and a longer one is cut to _MAX_PATH - 1 characters and a
// NUL.
void CopyName(char* target, LPCTSTR source) { lstrcpynA(target, source ? source : "", _MAX_PATH); }

// Where the name part of a path starts.
const char* NamePart(const char* path) {
    const char* name = path;
    // CharNextA steps over a double-byte character as a whole, so a second byte equal to '\\' is
    // not taken for a separator. "C:\\dir\\a.txt" ends at "a.txt"; a path that ends in a separator
    // yields an empty name.
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

// Times of 0 mean "not known": the creation and access times then take the write time.
void FillTimes(CFileStatus& rStatus, const FILETIME& created, const FILETIME& accessed,
               const FILETIME& written) {
    rStatus.m_ctime = CTime(created);
    rStatus.m_atime = CTime(accessed);
    rStatus.m_mtime = CTime(written);
    // The write time must be set before this point, as it is the substitute. If it is 0 too, the
    // field stays 0.
    if (rStatus.m_ctime.GetTime() == 0) rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0) rStatus.m_atime = rStatus.m_mtime;
}

// A local CTime as a universal file time.
BOOL FileTimeFromTime(const CTime& time, FILETIME& fileTime) {
    // The steps run local time to SYSTEMTIME to local FILETIME to universal FILETIME, and stop at
    // the first failure. Where local time is two hours ahead, 14:00 becomes 12:00. fileTime is
    // usable only when the result is TRUE.
    SYSTEMTIME parts;
    FILETIME local;
    return time.GetAsSystemTime(parts) && SystemTimeToFileTime(&parts, &local) &&
           LocalFileTimeToFileTime(&local, &fileTime);
}

void ClearStatus(CFileStatus& rStatus) {
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime();
    rStatus.m_size = 0;
    rStatus.m_attribute = 0;
    rStatus._m_padding = 0;
    rStatus.m_szFullName[0] = '\0';
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's: the destructor leaves it open unless m_bCloseOnDelete is set
// afterwards, as Duplicate does. An explicit Close closes it all the same.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
    // Open fills this local object instead of throwing, and its fields are passed on to the
    // exception that is thrown. No handle is left behind, since a failed Open opened none.
    CFileException failure;
    if (!Open(lpszFileName, nOpenFlags, &failure))
        AfxThrowFileException(failure.m_cause, failure.m_lOsError, failure.m_strFileName);
}

CFile::~CFile() {
    // A destructor must not throw: a failing close is ignored here.
    if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
    m_hFile = hFileNull;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    // The full path is stored so that later calls by name still find the file after the current
    // directory changes. It stays set even when the open fails.
    m_strFileName = FullPath(lpszFileName);

    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    // Child processes can inherit the handle unless modeNoInherit is given.
    security.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;
    HANDLE hFile = CreateFileA(lpszFileName, AccessOf(nOpenFlags), ShareOf(nOpenFlags), &security,
                               CreationOf(nOpenFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        // The error is saved first, because filling pError makes further calls that could change
        // it.
        const LONG error = static_cast<LONG>(GetLastError());
        if (pError != nullptr) {
            pError->m_lOsError = error;
            pError->m_cause = CFileException::OsErrorToException(error);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = hFile;
    // Open created this handle, so the destructor has to close it.
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    // A count of 0 returns before the handle is touched, so it cannot fail even on a closed file.
    if (nCount == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError(m_strFileName);
    // May be less than nCount near the end of the file, and 0 at the end; neither is an error.
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError(m_strFileName);
    // A short write without an error means the disk has no room left.
    if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

DWORD CFile::ReadHuge(void* lpBuffer, DWORD dwCount) { return Read(lpBuffer, dwCount); }

void CFile::WriteHuge(const void* lpBuffer, DWORD dwCount) { Write(lpBuffer, dwCount); }

LONG CFile::Seek(LONG lOff, UINT nFrom) {
    // nFrom is passed on unchanged as the Win32 move method, so begin, current and end must keep
    // the values of FILE_BEGIN, FILE_CURRENT and FILE_END.
    const DWORD position = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
    if (position == INVALID_SET_FILE_POINTER) ThrowLastError(m_strFileName);
    return static_cast<LONG>(position);
}

DWORD CFile::GetPosition() const {
    // Moving by 0 from the current place reports the position without changing it.
    const DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER) ThrowLastError(m_strFileName);
    return position;
}

DWORD CFile::SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }

void CFile::SeekToBegin() { Seek(0, begin); }

// Measured by seeking, so a class that overrides Seek gets a matching length.
DWORD CFile::GetLength() const {
    // Seek is not const, hence the cast. The position moves to the end and is put back, so nothing
    // else may use the handle's position in between.
    CFile* self = const_cast<CFile*>(this);
    const LONG position = self->Seek(0, current);
    const DWORD length = self->SeekToEnd();
    self->Seek(position, begin);
    return length;
}

void CFile::SetLength(DWORD dwNewLen) {
    // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
    // After SetLength(100) the position is 100.
    Seek(static_cast<LONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount) {
    // The zeros are the high halves of offset and count: both are limited to 32 bits.
    if (!LockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError(m_strFileName);
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
    // Win32 unlocks only a range that matches an earlier lock exactly; part of one, or two joined,
    // fails.
    if (!UnlockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError(m_strFileName);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Close() {
    bool failed = false;
    DWORD error = 0;
    if (m_hFile != hFileNull) {
        // Closes the handle whoever owns it, unlike the destructor, which looks at
        // m_bCloseOnDelete.
        failed = !CloseHandle(m_hFile);
        if (failed) error = GetLastError();
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // The name is copied for the exception before it is cleared. The throw comes last, so the
    // object is already in its closed state and a failed close is not tried again.
    const CString name = m_strFileName;
    m_strFileName.Empty();
    if (failed) CFileException::ThrowOsError(static_cast<LONG>(error), name);
}

void CFile::Abort() {
    // Does what Close does but ignores a failure, so it can be used while another error is being
    // handled.
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CFile* CFile::Duplicate() const {
    HANDLE copy = nullptr;
    // The copy is not inheritable and has the same access rights. Both handles refer to one open
    // file, so they share its position: a seek through one moves the other.
    if (!DuplicateHandle(GetCurrentProcess(), m_hFile, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        ThrowLastError(m_strFileName);
    CFile* file = new CFile(copy);
    file->m_bCloseOnDelete = TRUE;  // the duplicate handle belongs to the new object
    file->m_strFileName = m_strFileName;
    return file;
}

UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
    if (ppBufStart) *ppBufStart = nullptr;
    if (ppBufMax) *ppBufMax = nullptr;
    return 0;  // a disk file offers no direct buffer
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    ClearStatus(rStatus);
    CopyName(rStatus.m_szFullName, m_strFileName);
    // With no open handle only the name is filled in, and that counts as success.
    if (m_hFile == hFileNull) return TRUE;
    FILETIME created, accessed, written;
    if (!GetFileTime(m_hFile, &created, &accessed, &written)) return FALSE;
    const DWORD size = GetFileSize(m_hFile, nullptr);
    // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides whether
    // the call failed.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
    rStatus.m_size = static_cast<LONG>(size);
    if (!m_strFileName.IsEmpty()) {
        // The attributes are looked up by name, not by handle. If that fails they stay 0 and the
        // call still succeeds.
        const DWORD attributes = GetFileAttributesA(m_strFileName);
        if (attributes != INVALID_FILE_ATTRIBUTES)
            rStatus.m_attribute = static_cast<BYTE>(attributes & ~FILE_ATTRIBUTE_NORMAL);
    }
    FillTimes(rStatus, created, accessed, written);
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    ClearStatus(rStatus);
    char full[MAX_PATH];
    char* namePart = nullptr;
    const DWORD n = GetFullPathNameA(lpszFileName, sizeof full, full, &namePart);
    // A name that cannot be made full fails here, where FullPath would fall back to the name as
    // given.
    if (n == 0 || n >= sizeof full) return FALSE;
    CopyName(rStatus.m_szFullName, full);

    WIN32_FIND_DATAA found;
    // Reads the directory entry, so the file is not opened and another program's exclusive use
    // does not get in the way.
    HANDLE search = FindFirstFileA(lpszFileName, &found);
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(search);
    // The status has no "normal" bit: a plain file has attribute 0.
    rStatus.m_attribute = static_cast<BYTE>(found.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    rStatus.m_size = static_cast<LONG>(found.nFileSizeLow);
    FillTimes(rStatus, found.ftCreationTime, found.ftLastAccessTime, found.ftLastWriteTime);
    return TRUE;
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
    const DWORD current = GetFileAttributesA(lpszFileName);
    if (current == INVALID_FILE_ATTRIBUTES) ThrowLastError(lpszFileName);
    const DWORD wanted = status.m_attribute;
    // A read-only file must lose that bit before its times can be written; a file that
    // becomes read-only gets the bit after them.
    const bool wasReadOnly = (current & FILE_ATTRIBUTE_READONLY) != 0;
    if (wanted != current && wasReadOnly && !SetFileAttributesA(lpszFileName, wanted))
        ThrowLastError(lpszFileName);

    // An m_mtime of 0 leaves all three times alone, even if the other two are set.
    if (status.m_mtime.GetTime() != 0) {
        FILETIME written, accessed, created;
        const FILETIME* pAccessed = nullptr;
        const FILETIME* pCreated = nullptr;
        if (!FileTimeFromTime(status.m_mtime, written)) ThrowLastError(lpszFileName);
        // A null pointer tells SetFileTime to keep the present value, so an unset or unconvertible
        // access or creation time is skipped.
        if (status.m_atime.GetTime() != 0 && FileTimeFromTime(status.m_atime, accessed)) pAccessed = &accessed;
        if (status.m_ctime.GetTime() != 0 && FileTimeFromTime(status.m_ctime, created)) pCreated = &created;
        BOOL timesSet = FALSE;
        DWORD error = 0;
        {
            const KvScopedHandle file(CreateFileA(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) ThrowLastError(lpszFileName);
            timesSet = SetFileTime(file.Get(), pCreated, pAccessed, &written);
            // Taken inside the block, because closing the handle at its end could replace the last
            // error.
            error = GetLastError();
        }
        if (!timesSet) CFileException::ThrowOsError(static_cast<LONG>(error), lpszFileName);
    }

    // Only one of the two attribute calls can run. Going from read-only to 0 uses the first; going
    // from 0 to read-only uses this one, after the times are written.
    if (wanted != current && !wasReadOnly && !SetFileAttributesA(lpszFileName, wanted))
        ThrowLastError(lpszFileName);
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!MoveFileA(lpszOldName, lpszNewName)) ThrowLastError(lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    if (!DeleteFileA(lpszFileName)) ThrowLastError(lpszFileName);
}

CString CFile::GetFileName() const { return CString(NamePart(m_strFileName)); }

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    const char* text = name;
    // The last dot counts: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title. Without a
    // dot the whole name is returned.
    const char* dot = strrchr(text, '.');
    return dot ? CString(text, static_cast<int>(dot - text)) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the stored name, which errors and GetStatus use; the open handle and the file on
// disk stay as they are.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }
