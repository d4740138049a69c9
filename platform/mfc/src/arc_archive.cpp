// CArchive over a CFile: values, strings and their failures.
#include "afx_archive.h"

#include <vector>

#include "exception_text.h"

// Moves raw values and strings between a CFile and typed stream operators, holding no buffer of
// its own. The mode set at construction fixes the direction: Read and Write throw a
// CArchiveException when used the wrong way. Get and Put sit on top of them, and Get also turns a
// short read into endOfFile. Strings are written with a length prefix of growing size, which
// ReadLength undoes, including the marked form for wide text.
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    const char* text;
    switch (m_cause) {
    case none: text = "No error occurred while reading or writing the saved data."; break;
    case readOnly: text = "Saved data opened for reading cannot be written."; break;
    case endOfFile: text = "The saved data ended early: it is incomplete or damaged."; break;
    case writeOnly: text = "Saved data opened for writing cannot be read."; break;
    case badIndex:
    case badClass:
    case badSchema: text = "The saved data has an unexpected form: it is damaged or of another version."; break;
    default: text = "An unknown error occurred while reading or writing the saved data."; break;
    }
    return kv_exception::CopyErrorText(text, lpszError, nMaxError, pnHelpContext);
}

// The last two arguments are ignored. The file is borrowed, so it must outlive the archive's use
// of it.
CArchive::CArchive(CFile* pFile, UINT nMode, int, void*) : m_pFile(pFile), m_nMode(nMode) {}

// This path does not flush; a caller that needs the file flushed calls Close first.
CArchive::~CArchive() { Abort(); }

void CArchive::Flush() {
    if (m_pFile && IsStoring()) m_pFile->Flush();
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() { m_pFile = nullptr; }

DWORD CArchive::GetRemaining() const {
    if (!m_pFile) return 0;
    const DWORD length = m_pFile->GetLength();
    const DWORD position = m_pFile->GetPosition();
    // A position at or past the end gives 0, where plain DWORD subtraction could wrap to a huge
    // count.
    return length > position ? length - position : 0;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    if (nMax == 0 || !m_pFile) return 0;
    return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    // After Close or Abort a write is dropped without an error, whereas Get then throws endOfFile
    // for a nonzero count.
    if (nMax == 0 || !m_pFile) return;
    m_pFile->Write(lpBuf, nMax);
}

CArchive& CArchive::Put(const void* lpBuf, UINT nCount) {
    Write(lpBuf, nCount);
    return *this;
}

CArchive& CArchive::Get(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile);
    return *this;
}

CArchive& CArchive::operator>>(int& i) {
    LONG l = 0;
    *this >> l;
    i = static_cast<int>(l);
    return *this;
}

CArchive& CArchive::operator>>(short& w) {
    WORD word = 0;
    *this >> word;
    w = static_cast<short>(word);
    return *this;
}

CArchive& CArchive::operator>>(char& ch) {
    BYTE by = 0;
    *this >> by;
    ch = static_cast<char>(by);
    return *this;
}

CArchive& CArchive::operator>>(unsigned& u) {
    LONG l = 0;
    *this >> l;
    u = static_cast<unsigned>(l);
    return *this;
}

void CArchive::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, static_cast<UINT>(lstrlenA(lpsz)));
}

// TRUE means at least one byte was consumed, which tells an empty line from the end of the data:
// "\r\n" gives TRUE and an empty string. A last line without '\n' still counts, and every '\r' is
// dropped wherever it stands.
BOOL CArchive::ReadString(CString& rString) {
    rString.Empty();
    char ch = 0;
    bool any = false;
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n') break;
        if (ch != '\r') rString += ch;
    }
    return any;
}

// ---- CString ---------------------------------------------------------------------------------

namespace {

// The length prefix that follows the first 0xFF byte (and a wide-text marker, if any).
DWORD ReadLongLength(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    // Here 0xFFFE is an ordinary length, because the wide-text marker has already been consumed.
    if (w < 0xFFFF) return w;
    DWORD dw = 0;
    ar >> dw;
    return dw;
}

DWORD ReadLength(CArchive& ar, bool* pbWide) {
    *pbWide = false;
    BYTE by = 0;
    ar >> by;
    if (by < 0xFF) return by;
    WORD w = 0;
    ar >> w;
    if (w == 0xFFFE) {
        // Wide text: the real length follows in the same form.
        *pbWide = true;
        ar >> by;
        if (by < 0xFF) return by;
        return ReadLongLength(ar);
    }
    if (w < 0xFFFF) return w;
    DWORD dw = 0;
    ar >> dw;
    return dw;
}

}  // namespace

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string) {
    const DWORD length = static_cast<DWORD>(string.GetLength());
    // A length of 300 goes out as 0xFF and the WORD 300. The middle form stops below 0xFFFE
    // because readers take that WORD as the wide-text marker, so 65534 needs the DWORD form.
    if (length < 0xFF) {
        ar << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    ar.Write(static_cast<LPCTSTR>(string), length);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CString& string) {
    bool bWide = false;
    const DWORD length = ReadLength(ar, &bWide);
    // The product can wrap: a length of 0x80000001 gives 2. The test on length below rejects such
    // values, and the bound on bytes keeps the narrow path's int casts in range.
    const DWORD bytes = bWide ? length * 2 : length;
    // A length from the data is checked against what is there before anything is reserved.
    if ((bWide && length > 0x7FFFFFFF / 2) || bytes > ar.GetRemaining() || bytes > 0x7FFFFFFF)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (!bWide) {
        // Filled aside and assigned only after a full read, so a short read leaves the caller's
        // string as it was.
        CString text;
        LPTSTR buffer = text.GetBufferSetLength(static_cast<int>(length));
        if (ar.Read(buffer, length) != length) AfxThrowArchiveException(CArchiveException::endOfFile);
        text.ReleaseBuffer(static_cast<int>(length));
        string = text;
        return ar;
    }
    // The extra zero element terminates the text for the conversion, which takes no length and so
    // stops at the first zero character.
    std::vector<WCHAR> wide(length + 1, L'\0');
    if (ar.Read(wide.data(), bytes) != bytes) AfxThrowArchiveException(CArchiveException::endOfFile);
    string = CString(wide.data());
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }
CArchive& AFXAPI operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect) {
    return ar << rect.left << rect.top << rect.right << rect.bottom;
}
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect) {
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
