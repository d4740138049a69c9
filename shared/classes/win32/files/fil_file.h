// Fil_File: a disk file with 64-bit length, position and seek, whose failures are the
// library's Exc_File_Error. The 32-bit length and position of CFile are switched off (they
// answer 0 and SetLength does nothing), so no caller can meet a size cut to 32 bits.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_file_status.h"
#include "classes/base/gfc_uint64.h"

class Fil_File : public CFile {
    DECLARE_DYNAMIC(Fil_File)
public:
    Fil_File();
    ~Fil_File() override;

    // Switched off: 0, and nothing.
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD dwNewLen) override;

    void SetFilePath(LPCTSTR lpszNewName) override;
    // Throw Exc_File_Error. Read returns fewer bytes at the end of the file.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;

    // Throw Exc_File_Error with the system's error when the system call fails.
    virtual Gfc_uInt64 GetLength64() const;
    virtual Gfc_uInt64 GetPosition64() const;
    virtual bool IsOpen() const;
    // Opens with CFile's open flags and answers by its result, never by throwing. When an
    // error object is given it receives the outcome in every case: on success the cause
    // none, the name and no system error.
    using CFile::Open;
    virtual bool Open(LPCTSTR lpszFileName, UINT nOpenFlags, Exc_File_Error* error);
    // from: CFile::begin, current or end. From the current position or the end the offset
    // is read as a signed 64-bit value, so Gfc_uInt64(-n) moves back n bytes. Returns the new
    // position.
    virtual Gfc_uInt64 Seek64(const Gfc_uInt64& offset, int from);
    // Truncates or lengthens the file; the position is left at the new end.
    virtual void SetLength64(const Gfc_uInt64& length);

    // The status of the open file; false when the system cannot tell.
    using CFile::GetStatus;
    bool GetStatus(Fil_File_Status& status) const;
    // The status of a named file or folder; false when it does not exist or the system
    // cannot tell. Times are local times.
    static bool GetStatus(const CString& path, Fil_File_Status& status);

    // Sets the creation, last-access and last-write times of the open file to one local
    // date and time; throws Exc_Bad_System_Call when the date cannot be converted or set.
    void SetFileTimes(const COleDateTime& localTime);

private:
    [[noreturn]] void ThrowLastError() const;
};
