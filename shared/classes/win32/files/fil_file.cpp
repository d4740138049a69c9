/*
 * Wraps an MFC file so that sizes and positions come from the Windows handle in 64 bits. Read and
 * Write stay with CFile and only have their exceptions converted, while the 64-bit calls test the
 * system's result and fail through ThrowLastError. Both kinds share one handle and its file
 * position, so a Seek64 decides where the next Read or Write begins.
 */
#include "classes/win32/files/fil_file.h"

#include "classes/files/fil_name.h"
#include "classes/win32/base/gfc_time.h"
#include "classes/win32/files/osc_file.h"

IMPLEMENT_DYNAMIC(Fil_File, CFile)

Fil_File::Fil_File() = default;

Fil_File::~Fil_File() = default;

void Fil_File::ThrowLastError() const {
    // Fetched first, since building the exception could make system calls that replace the
    // thread's last error.
    const LONG error = static_cast<LONG>(GetLastError());
    EXC_THROW(new Exc_File_Error(CFileException::OsErrorToException(error), m_strFileName, error));
}

DWORD Fil_File::GetPosition() const { return 0; }

DWORD Fil_File::GetLength() const { return 0; }

void Fil_File::SetLength(DWORD) {}

void Fil_File::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

UINT Fil_File::Read(void* lpBuf, UINT nCount) {
    try {
        return CFile::Read(lpBuf, nCount);
    } catch (CFileException* e) {
        EXC_THROW(new Exc_File_Error(e));
    }
}

void Fil_File::Write(const void* lpBuf, UINT nCount) {
    try {
        CFile::Write(lpBuf, nCount);
    } catch (CFileException* e) {
        EXC_THROW(new Exc_File_Error(e));
    }
}

Gfc_uInt64 Fil_File::GetLength64() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<unsigned long long>(size.QuadPart);
}

Gfc_uInt64 Fil_File::GetPosition64() const {
    LARGE_INTEGER distance;
    distance.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, FILE_CURRENT)) ThrowLastError();
    return static_cast<unsigned long long>(position.QuadPart);
}

bool Fil_File::IsOpen() const { return m_hFile != hFileNull; }

bool Fil_File::Open(LPCTSTR lpszFileName, UINT nOpenFlags, Exc_File_Error* error) {
    CFileException failure;
    const bool opened = CFile::Open(lpszFileName, nOpenFlags, &failure) != FALSE;
    if (error) {
        if (opened)
            *error = Exc_File_Error(CFileException::none, lpszFileName, -1);
        else
            *error = Exc_File_Error(failure.m_cause, failure.m_strFileName, failure.m_lOsError);
    }
    return opened;
}

Gfc_uInt64 Fil_File::Seek64(const Gfc_uInt64& offset, int from) {
    LARGE_INTEGER distance;
    // The signed cast lets a wrapped offset move backwards: in a 100-byte file, Gfc_uInt64(-10)
    // from the end becomes -10 and gives position 90.
    distance.QuadPart = static_cast<LONGLONG>(offset.GetValue());
    LARGE_INTEGER position;
    // CFile's begin, current and end have the values 0, 1 and 2 of the system's move methods, so
    // from passes unchanged.
    if (!SetFilePointerEx(m_hFile, distance, &position, static_cast<DWORD>(from))) ThrowLastError();
    return static_cast<unsigned long long>(position.QuadPart);
}

void Fil_File::SetLength64(const Gfc_uInt64& length) {
    // SetEndOfFile cuts or extends at the current position, so the seek has to come first; if the
    // cut then fails, the position has already moved.
    Seek64(length, begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

bool Fil_File::GetStatus(Fil_File_Status& status) const {
    CFileStatus fileStatus;
    if (!CFile::GetStatus(fileStatus)) return false;
    LARGE_INTEGER size;
    // Asked for before any field is stored, so a false result leaves status untouched.
    if (!GetFileSizeEx(m_hFile, &size)) return false;
    status.m_created = COleDateTime(fileStatus.m_ctime.GetTime());
    status.m_modified = COleDateTime(fileStatus.m_mtime.GetTime());
    status.m_accessed = COleDateTime(fileStatus.m_atime.GetTime());
    status.m_attributes = fileStatus.m_attribute;
    status.m_fullName = fileStatus.m_szFullName;
    status.m_size = static_cast<unsigned long long>(size.QuadPart);
    return true;
}

bool Fil_File::GetStatus(const CString& path, Fil_File_Status& status) {
    try {
        return Fil_FileSystem_Name(path).GetStatus(status);
    } catch (CException* e) {  // a name that does not parse names no file
        e->Delete();
        return false;
    }
}

void Fil_File::SetFileTimes(const COleDateTime& localTime) {
    // The system takes file times in UTC, so the local time is converted once and used for all
    // three.
    const FILETIME universal = Osc_LocalFileTimeToFileTime(Gfc_DateToFileTime(localTime));
    Osc_SetFileTime(m_hFile, &universal, &universal, &universal);
}
