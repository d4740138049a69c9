// CFile (a Win32 file handle with MFC's open flags and exceptions), CMemFile (a file kept in
// a growable memory block) and CFileStatus. Lengths and positions are 32-bit as in the
// original library; a failure throws a CFileException by pointer carrying the Win32 error.
#pragma once

#include <cstdlib>

#include "afx_exception.h"
#include "afx_object.h"
#include "afx_string.h"
#include "afx_time.h"

struct CFileStatus {
    CTime m_ctime;      // creation
    CTime m_mtime;      // last write
    CTime m_atime;      // last access
    LONG m_size;        // the low 32 bits of the size
    BYTE m_attribute;   // the low byte of the Win32 attributes (CFile::Attribute)
    BYTE _m_padding;
    TCHAR m_szFullName[_MAX_PATH];
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,          // typeText and typeBinary mean something only to
        typeBinary = (int)0x8000    // classes that translate line ends
    };

    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };

    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    // The value of m_hFile while no file is open (INVALID_HANDLE_VALUE).
    static const HANDLE hFileNull;

    CFile();
    // Wraps a handle opened elsewhere; the handle is not closed when the object goes.
    CFile(HANDLE hFile);
    // Opens the file or throws the CFileException of the failure.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);

    HANDLE m_hFile;

    virtual DWORD GetPosition() const;
    BOOL GetStatus(CFileStatus& rStatus) const;
    // The name with extension, the name without extension, and the full path of the file.
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // Returns FALSE on failure and then fills *pError (cause, Win32 error, file name) when
    // given; never throws. The stored file name is the full path.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);
    // FALSE when the file cannot be found; the full name is filled in any case it can be.
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Sets the attributes, and the times that are not 0.
    static void PASCAL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    DWORD SeekToEnd();
    void SeekToBegin();

    DWORD ReadHuge(void* lpBuffer, DWORD dwCount);
    void WriteHuge(const void* lpBuffer, DWORD dwCount);

    // A second CFile on a duplicate of the handle.
    virtual CFile* Duplicate() const;

    virtual LONG Seek(LONG lOff, UINT nFrom);
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetLength() const;

    // Read returns fewer bytes than asked at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);

    virtual void LockRange(DWORD dwPos, DWORD dwCount);
    virtual void UnlockRange(DWORD dwPos, DWORD dwCount);

    // Abort closes like Close but never throws.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    // Direct access to a file's buffer, for classes that keep their data in memory.
    enum BufferCommand { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                              void** ppBufMax = nullptr);

    ~CFile() override;

    enum BufferFlags { bufferDirect = 0x01, bufferBlocking = 0x02 };

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // An empty file whose block grows in steps of nGrowBytes.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's block (see Attach).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);

    // Uses the caller's block, which the file never frees. With nGrowBytes 0 the file has
    // the block's size and cannot grow; otherwise it starts empty and grows into blocks of
    // its own.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the block over to the caller (a block the file allocated is freed with free())
    // and leaves the file empty.
    BYTE* Detach();

    DWORD GetPosition() const override;
    BOOL GetStatus(CFileStatus& rStatus) const;
    // A position before the start throws CFileException::badSeek; past the end is allowed
    // and the gap reads as zeros once something is written after it.
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    // A write the block cannot take because it cannot grow (the caller's fixed block)
    // throws CFileException::diskFull; no memory left throws CMemoryException.
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

    // Not offered by a memory file: they throw CNotSupportedException.
    CFile* Duplicate() const override;
    void LockRange(DWORD dwPos, DWORD dwCount) override;
    void UnlockRange(DWORD dwPos, DWORD dwCount) override;

protected:
    virtual BYTE* Alloc(DWORD nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, DWORD nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, UINT nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes the block at least dwNewLen bytes long, in whole growth steps.
    virtual void GrowFile(DWORD dwNewLen);

public:
    ~CMemFile() override;

protected:
    UINT m_nGrowBytes;
    DWORD m_nPosition;
    DWORD m_nBufferSize;
    DWORD m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;  // the block is the file's own and freed on Close
};
