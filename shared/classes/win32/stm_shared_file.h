// Stm_Shared_File: a read-write text stream over a disk file that other processes use at the
// same time, which can lock byte ranges of the file through the same handle it reads and
// writes with. (A lock taken through a second handle would shut this stream out of the locked
// bytes too.) Built like Stm_File: a Stm_File_Streambuf over a Fil_File, registered in
// Stm_Ios_List while it lives, so the seek manipulators act under Stm_Flag_File.
//
// Nothing is thrown out of the stream: failures show in its state; failures of the file
// underneath are written to the exception log.
#pragma once

#include <afx.h>
#include <iostream>

#include "classes/gfc_uint64.h"
#include "classes/stm_flags.h"
#include "classes/win32/fil_file.h"
#include "classes/win32/stm_file_streambuf.h"

class Stm_Shared_File : public std::iostream {
public:
    explicit Stm_Shared_File(Stm_Flags flags);
    ~Stm_Shared_File() override;
    Stm_Shared_File(const Stm_Shared_File&) = delete;
    Stm_Shared_File& operator=(const Stm_Shared_File&) = delete;

    // Clears the state and opens the file with CFile's open flags (a file still open is closed
    // first). False, with failbit and badbit set, when it cannot be opened.
    bool Open(const char* path, UINT openFlags);
    // Writes what is pending, gives up any lock and closes the file.
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Bytes read at once and collected before a write.
    void SetBufferSize(unsigned size) { m_buffer.SetBufferSize(size); }
    // The file's length, pending writes included; 0 when no file is open or on failure
    // (badbit).
    Gfc_uInt64 GetLength();
    // Lengthens or shortens the open file; a failure sets badbit.
    void SetLength(const Gfc_uInt64& length);

    // Locks bytes [offset, offset + length) for this handle alone, waiting up to timeoutMs
    // for another holder to let go. False when the wait ran out or the system refused.
    // Locks do not nest: lock a range once and unlock it once.
    bool LockRange(const Gfc_uInt64& offset, DWORD length, DWORD timeoutMs);
    void UnlockRange(const Gfc_uInt64& offset, DWORD length);

    CString GetFileName() const { return m_file.GetFilePath(); }

private:
    Fil_File m_file;
    Stm_File_Streambuf m_buffer;
};
