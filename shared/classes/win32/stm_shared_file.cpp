/*
 * Joins a standard stream to a disk file: reads and writes pass through the buffer, while length
 * changes and byte-range locks act on the file itself. Methods that depend on the file's real
 * content therefore sync or settle the buffer first. The buffer is attached only while the file is
 * open, and file exceptions caught here end here, with the length operations also setting badbit.
 */
#include "classes/win32/stm_shared_file.h"

#include "classes/exceptions.h"
#include "classes/stm_ios_list.h"

// The stream base is built before m_buffer exists, so it starts with no buffer; rdbuf then
// installs the real one and clears the badbit that the null buffer caused.
Stm_Shared_File::Stm_Shared_File(Stm_Flags flags)
    : std::iostream(nullptr), m_buffer(Stm_File_Streambuf::readable | Stm_File_Streambuf::writable) {
    rdbuf(&m_buffer);
    Stm_Ios_List::Add(*this, flags);
}

Stm_Shared_File::~Stm_Shared_File() {
    Stm_Ios_List::Remove(*this);
    // Done in the body, while the buffer and the file both still exist.
    Close();
}

bool Stm_Shared_File::Open(const char* path, UINT openFlags) {
    // Error bits from an earlier file would otherwise stay and make reads and writes on the new
    // one fail.
    clear();
    Close();
    Exc_File_Error failure;
    if (!m_file.Open(path, openFlags, &failure)) {
        setstate(std::ios_base::failbit | std::ios_base::badbit);
        return false;
    }
    m_buffer.Attach(&m_file);
    return true;
}

void Stm_Shared_File::Close() {
    if (!m_file.IsOpen()) return;
    // Pending bytes must go out while the buffer still has its file, so this comes before the
    // detaching.
    m_buffer.pubsync();
    m_buffer.Attach(nullptr);
    try {
        // Keep the name for the reports of later failures.
        const CString name = m_file.GetFilePath();
        m_file.Close();
        m_file.SetFilePath(name);
    } catch (CException* e) {
        EXC_END(e);
    }
}

Gfc_uInt64 Stm_Shared_File::GetLength() {
    if (!m_file.IsOpen()) return 0ULL;
    m_buffer.pubsync();
    try {
        return m_file.GetLength64();
    } catch (CException* e) {
        EXC_END(e);
        setstate(std::ios_base::badbit);
        return 0ULL;
    }
}

void Stm_Shared_File::SetLength(const Gfc_uInt64& length) {
    if (!m_file.IsOpen()) return;
    if (!m_buffer.Settle()) {
        setstate(std::ios_base::badbit);
        return;
    }
    try {
        m_file.SetLength64(length);
    } catch (CException* e) {
        EXC_END(e);
        setstate(std::ios_base::badbit);
    }
}

bool Stm_Shared_File::LockRange(const Gfc_uInt64& offset, DWORD length, DWORD timeoutMs) {
    if (!m_file.IsOpen()) return false;
    const DWORD start = GetTickCount();
    for (DWORD round = 0;; ++round) {
        OVERLAPPED where = {};
        where.Offset = offset.GetLow();
        where.OffsetHigh = offset.GetHigh();
        // Polled rather than waited for, so a holder that never lets go costs a bounded wait.
        if (LockFileEx(m_file.m_hFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &where))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return false;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms. The test follows a failed attempt, so a timeout of 0 still tries
        // once.
        if (GetTickCount() - start >= timeoutMs) return false;
        // Holders keep the lock for one short change: yield first, then sleep.
        Sleep(round < 16 ? 0 : 1);
    }
}

void Stm_Shared_File::UnlockRange(const Gfc_uInt64& offset, DWORD length) {
    if (!m_file.IsOpen()) return;
    // Writes made under the lock reach the file before others may read them.
    m_buffer.pubsync();
    OVERLAPPED where = {};
    where.Offset = offset.GetLow();
    where.OffsetHigh = offset.GetHigh();
    // The system releases only a range that matches a locked one exactly, so offset and length
    // must be those given to LockRange.
    UnlockFileEx(m_file.m_hFile, 0, length, 0, &where);
}
