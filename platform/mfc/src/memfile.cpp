/*
 * Keeps a file's contents in one block of memory, with a position, a file length and a block size
 * that may be larger than the length. Write, SetLength and GetBufferPtr ask GrowFile for room when
 * the block is too small, then work with whatever size it left. A block lent through Attach stays
 * the caller's until growth replaces it with a block of the file's own; m_bAutoDelete records
 * which kind is held, and Close frees only the second kind. Direct writing takes two calls:
 * GetBufferPtr with bufferWrite, then with bufferCommit.
 */
#include "afx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// The delegated constructor marks the block as the file's own; Attach then turns that off for the
// lent block.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer != nullptr) CMemFile::Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // Without a growth step the block is taken as existing contents: 100 bytes give a length of
    // 100. With a step it is empty working space: length 0, and 100 bytes to fill before the first
    // growth.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// Hands the block to the caller, who must release it in the way it was allocated. The file is left
// empty, and a later GrowFile starts again with Alloc.
BYTE* CMemFile::Detach() {
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return buffer;
}

// A null result is passed back as it is; GrowFile turns it into a memory exception.
BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes) { return static_cast<BYTE*>(realloc(lpMem, nBytes)); }

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, UINT nBytes) {
    return static_cast<BYTE*>(memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem) { free(lpMem); }

void CMemFile::GrowFile(DWORD dwNewLen) {
    // A block without a growth step (the caller's fixed block) never grows; the callers
    // then refuse what does not fit.
    if (dwNewLen <= m_nBufferSize || m_nGrowBytes == 0) return;
    // Rounds up to whole steps: with a step of 1024, a length of 1025 gives 2 steps, so 2048
    // bytes. The sum is done in 64 bits because it can pass the DWORD range.
    const DWORDLONG steps = (static_cast<DWORDLONG>(dwNewLen) + m_nGrowBytes - 1) / m_nGrowBytes;
    const DWORDLONG wanted = steps * m_nGrowBytes;
    // When rounding up would pass the DWORD range, the exact length is used instead.
    const DWORD newSize = wanted > MAXDWORD ? dwNewLen : static_cast<DWORD>(wanted);
    BYTE* grown = nullptr;
    if (m_lpBuffer == nullptr)
        grown = Alloc(newSize);
    else if (m_bAutoDelete)
        grown = Realloc(m_lpBuffer, newSize);
    else if ((grown = Alloc(newSize)) != nullptr)  // the caller's block stays the caller's
        Memcpy(grown, m_lpBuffer, m_nFileSize);
    // Thrown before any member changes, so the old block and its contents stay in use after a
    // failure.
    if (grown == nullptr) AfxThrowMemoryException();
    m_lpBuffer = grown;
    m_nBufferSize = newSize;
    // The block now comes from Alloc or Realloc, so Close must free it. A lent block receives no
    // further writes.
    m_bAutoDelete = TRUE;
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }

DWORD CMemFile::GetLength() const { return m_nFileSize; }

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime();
    rStatus.m_size = static_cast<LONG>(m_nFileSize);
    rStatus.m_attribute = normal;
    rStatus._m_padding = 0;
    rStatus.m_szFullName[0] = '\0';
    return TRUE;
}

// Moving past the end is allowed and does not change the length; Write fills the gap later. With a
// length of 10, an offset of -3 from the end gives 7, and -11 gives -1, which throws and leaves
// the position alone.
LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
    LONGLONG position;
    switch (nFrom) {
    case begin:
        position = lOff;
        break;
    case current:
        position = static_cast<LONGLONG>(m_nPosition) + lOff;
        break;
    case end:
        position = static_cast<LONGLONG>(m_nFileSize) + lOff;
        break;
    default:
        position = -1;
        break;
    }
    // The upper bound is MAXLONG because the result is returned as a LONG. An unknown origin
    // arrives here as -1.
    if (position < 0 || position > MAXLONG) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<DWORD>(position);
    return static_cast<LONG>(position);
}

void CMemFile::SetLength(DWORD dwNewLen) {
    if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
    // Still too small means that GrowFile declined, as it does for a fixed block. Nothing has been
    // changed yet.
    if (dwNewLen > m_nBufferSize) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    // The block may hold bytes from before an earlier shortening, so the added part is cleared.
    if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    // Reads stop at the end of the file: with length 10 and position 7, a request for 5 bytes
    // returns 3.
    const UINT count = static_cast<UINT>(std::min<DWORD>(nCount, m_nFileSize - m_nPosition));
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, count);
    m_nPosition += count;
    return count;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    // Added in 64 bits so that a sum past the DWORD range is refused instead of wrapping to a
    // small number.
    const DWORDLONG endOfWrite = static_cast<DWORDLONG>(m_nPosition) + nCount;
    if (endOfWrite > MAXDWORD) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    if (endOfWrite > m_nBufferSize) GrowFile(static_cast<DWORD>(endOfWrite));
    if (endOfWrite > m_nBufferSize) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    // A write after a seek past the end leaves no stale bytes in the gap.
    if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = static_cast<DWORD>(endOfWrite);
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Abort() { Close(); }

void CMemFile::Flush() {}

// Calling this twice does no harm, since the null pointer skips the free. A lent block is merely
// forgotten.
void CMemFile::Close() {
    if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

// Gives direct access to the block and returns the number of bytes between the two pointers.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
    if (nCommand == bufferCheck) return bufferDirect;
    if (nCommand == bufferCommit) {  // the caller wrote nCount bytes into the buffer
        m_nPosition += nCount;
        if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
        return 0;
    }
    if (nCommand == bufferWrite && static_cast<DWORDLONG>(m_nPosition) + nCount > m_nBufferSize)
        GrowFile(m_nPosition + nCount);
    BYTE* start = m_lpBuffer + m_nPosition;
    BYTE* limit;
    if (nCommand == bufferWrite) {
        // The window is cut to the block: a fixed block of 100 bytes at position 90, asked for 20,
        // offers 10. The position waits for bufferCommit.
        limit = m_lpBuffer + std::min<DWORDLONG>(m_nBufferSize, static_cast<DWORDLONG>(m_nPosition) + nCount);
    } else {  // bufferRead: the bytes are consumed at once
        const DWORD available = m_nFileSize > m_nPosition ? m_nFileSize - m_nPosition : 0;
        // A count of -1 asks for everything up to the end of the file.
        limit = start + (nCount == static_cast<UINT>(-1) ? available : std::min<DWORD>(available, nCount));
        m_nPosition += static_cast<DWORD>(limit - start);
    }
    if (ppBufStart) *ppBufStart = start;
    if (ppBufMax) *ppBufMax = limit;
    return static_cast<UINT>(limit - start);
}

// A memory file has no handle to duplicate or lock.
CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
