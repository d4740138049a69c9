// CString: the class library's counted, NUL-terminated ANSI/MBCS string. The object is one
// pointer to its characters (preceded by a hidden length header), so it converts to
// LPCTSTR for free. Every object owns its characters outright (no sharing between copies),
// which makes different CString objects safe to use on different threads.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "afx_object.h"

// The hidden header in front of a CString's characters.
struct CStringData {
    int nDataLength;   // characters in use, not counting the terminating NUL
    int nAllocLength;  // characters that fit, not counting the terminating NUL

    TCHAR* data() { return reinterpret_cast<TCHAR*>(this + 1); }
};

class CString {
public:
    CString();
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept;
    CString(TCHAR ch, int nRepeat = 1);
    // A null pointer gives an empty string; a MAKEINTRESOURCE(id) pointer loads that
    // string resource (see LoadString).
    CString(LPCSTR lpsz);
    CString(const unsigned char* psz);
    // Converted with the ANSI code page.
    CString(LPCWSTR lpsz);
    // The first nLength characters of lpch (embedded NULs included).
    CString(LPCSTR lpch, int nLength);
    ~CString();

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();

    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const;
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_pchData; }

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(CString&& stringSrc) noexcept;
    const CString& operator=(TCHAR ch);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator=(const unsigned char* psz);
    const CString& operator=(LPCWSTR lpsz);

    const CString& operator+=(const CString& string);
    const CString& operator+=(TCHAR ch);
    const CString& operator+=(LPCTSTR lpsz);

    // < 0, 0 or > 0. Compare orders by unsigned bytes (strcmp), CompareNoCase likewise with
    // ASCII letters folded to lower case, Collate by the C library's locale (strcoll).
    int Compare(LPCTSTR lpsz) const;
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const;

    // Out-of-range arguments are clamped to the string: a negative start or count counts
    // as 0, and a count past the end stops at the end.
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;

    // The leading characters that are all in (SpanIncluding) or all not in (SpanExcluding)
    // the set.
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    // Case follows the ANSI code page's letters (accented ones too).
    void MakeUpper();
    void MakeLower();
    // Reverses the characters; a double-byte character stays in one piece.
    void MakeReverse();

    // White space is space, tab, line feed, vertical tab, form feed and carriage return.
    void TrimRight();
    void TrimLeft();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);

    // Zero-based index of the first (last) match, or -1.
    int Find(TCHAR ch) const;
    int Find(LPCTSTR lpszSub) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    // printf-style formatting of any length. Pass strings as LPCTSTR (a CString object
    // itself cannot go through "...").
    void AFX_CDECL Format(LPCTSTR lpszFormat, ...) __attribute__((format(gnu_printf, 2, 3)));
    void AFX_CDECL Format(UINT nFormatID, ...);
    void FormatV(LPCTSTR lpszFormat, va_list argList) __attribute__((format(gnu_printf, 2, 0)));

    // The system's message formatting: %1, %2 ... insert the variable arguments (LPCTSTR
    // unless the insertion says otherwise, as in %1!d!). windows.h maps FormatMessage to
    // FormatMessageA, for this member as for the system function.
    void AFX_CDECL FormatMessage(LPCTSTR lpszFormat, ...);
    void AFX_CDECL FormatMessage(UINT nFormatID, ...);

    // Loads a string of the program's string table (any length). FALSE, leaving the string
    // empty, when there is no such string or it is empty. windows.h maps LoadString to
    // LoadStringA, for this member as for the system function.
    BOOL LoadString(UINT nID);

    void AnsiToOem();
    void OemToAnsi();

    // Direct access to the characters: room for at least nMinBufLength characters plus a
    // NUL, the current text kept. ReleaseBuffer ends the access and sets the length: -1
    // means up to the first NUL, otherwise exactly nNewLength characters (which may hold
    // NULs).
    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    // Kept for the library's interface: the characters are never shared, so a locked
    // buffer is simply the object's own buffer.
    LPTSTR LockBuffer();
    void UnlockBuffer();

    int GetAllocLength() const { return GetData()->nAllocLength; }

protected:
    LPTSTR m_pchData;

    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }

private:
    void AssignCopy(const TCHAR* lpch, int nLength);
    void ConcatInPlace(const TCHAR* lpch, int nLength);
    // Makes room for nLength characters (text lost) and sets the length.
    void AllocBeforeWrite(int nLength);
    void Release();
};

CString AFXAPI operator+(const CString& string1, const CString& string2);
CString AFXAPI operator+(const CString& string, TCHAR ch);
CString AFXAPI operator+(TCHAR ch, const CString& string);
CString AFXAPI operator+(const CString& string, LPCTSTR lpsz);
CString AFXAPI operator+(LPCTSTR lpsz, const CString& string);

inline bool AFXAPI operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool AFXAPI operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
inline bool AFXAPI operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool AFXAPI operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool AFXAPI operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
inline bool AFXAPI operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool AFXAPI operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool AFXAPI operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool AFXAPI operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }
