// CArchive: the class library's binary stream over a CFile (a disk file or a CMemFile), as
// dock layouts and other saved state use it. Values are written in the processor's order
// (little-endian) at their own sizes; a CString is a length prefix and its characters.
// A read past the end, or an operation of the wrong direction, throws a CArchiveException
// by pointer; the file's own failures come through as its CFileException.
#pragma once

#include "afx_exception.h"
#include "afx_file.h"
#include "afx_string.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        generic,
        readOnly,   // a store on an archive opened for loading
        endOfFile,  // a load past the end of the data (or a length that runs past it)
        writeOnly,  // a load on an archive opened for storing
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
        : CException(TRUE), m_cause(cause), m_strFileName(lpszArchiveName) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The archive reads or writes pFile from its current position; the file stays the
    // caller's. nBufSize and lpBuf are accepted for the library's interface: every value
    // goes to the file at once, so nothing waits in a buffer.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    CFile* GetFile() const { return m_pFile; }

    // Reads up to nMax bytes and returns how many it got (fewer at the end of the data).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    // Ends the archive's use of the file (the file stays open).
    void Close();
    void Abort();

    // Text lines ending in "\r\n" (WriteString writes the text as it is).
    void WriteString(LPCTSTR lpsz);
    // FALSE at the end of the data; the line end is not part of the string.
    BOOL ReadString(CString& rString);

    CArchive& operator<<(BYTE by) { return Put(&by, sizeof by); }
    CArchive& operator<<(WORD w) { return Put(&w, sizeof w); }
    CArchive& operator<<(LONG l) { return Put(&l, sizeof l); }
    CArchive& operator<<(DWORD dw) { return Put(&dw, sizeof dw); }
    CArchive& operator<<(float f) { return Put(&f, sizeof f); }
    CArchive& operator<<(double d) { return Put(&d, sizeof d); }
    CArchive& operator<<(int i) { return *this << static_cast<LONG>(i); }
    CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(unsigned u) { return *this << static_cast<LONG>(u); }

    CArchive& operator>>(BYTE& by) { return Get(&by, sizeof by); }
    CArchive& operator>>(WORD& w) { return Get(&w, sizeof w); }
    CArchive& operator>>(LONG& l) { return Get(&l, sizeof l); }
    CArchive& operator>>(DWORD& dw) { return Get(&dw, sizeof dw); }
    CArchive& operator>>(float& f) { return Get(&f, sizeof f); }
    CArchive& operator>>(double& d) { return Get(&d, sizeof d); }
    CArchive& operator>>(int& i);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(unsigned& u);

    // Bytes still to be read (the file's length less its position); the bound of any length
    // read from the data.
    DWORD GetRemaining() const;

private:
    CArchive& Put(const void* lpBuf, UINT nCount);
    CArchive& Get(void* lpBuf, UINT nCount);

    CFile* m_pFile;
    UINT m_nMode;
};

// A CString: its length as one byte when below 0xFF, else 0xFF and a WORD when below 0xFFFE,
// else 0xFF, 0xFFFF and a DWORD; then its characters without a terminator. A text stored in
// wide characters (the WORD 0xFFFE after 0xFF, then the length again) is read and converted
// to the ANSI code page.
CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
CArchive& AFXAPI operator>>(CArchive& ar, CString& string);
// SIZE, POINT and RECT as their 32-bit members in order.
CArchive& AFXAPI operator<<(CArchive& ar, SIZE size);
CArchive& AFXAPI operator<<(CArchive& ar, POINT point);
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect);
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size);
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point);
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect);
