// CString storage: construction, assignment, concatenation and direct buffer access.
#include "afx.h"

#include <cstdlib>
#include <cstring>

namespace {

// The text of every empty string that has no buffer of its own. It is never written:
// every write first gives the string a buffer of its own.
struct NilString {
    // Stands directly before the text, as in an allocated block, so GetData() also works on the
    // shared text and finds length 0 and capacity 0.
    CStringData header;
    TCHAR text[4];
};
NilString g_nil = {{0, 0}, {0}};

inline TCHAR* NilText() { return g_nil.text; }

// A block for nAlloc characters plus the NUL, holding an empty text.
CStringData* AllocateData(int nAlloc) {
    if (nAlloc < 0) nAlloc = 0;
    CStringData* data = static_cast<CStringData*>(
        std::malloc(sizeof(CStringData) + static_cast<size_t>(nAlloc) + 1));
    // Callers can rely on a non-null block; failure leaves by exception.
    if (data == nullptr) AfxThrowMemoryException();
    data->nDataLength = 0;
    data->nAllocLength = nAlloc;
    data->data()[0] = '\0';
    return data;
}

// Room to grow into so that repeated appends stay linear.
int GrownCapacity(int nOld, int nNeeded) {
    // Half as much again: capacity 10 with 11 needed gives 15, with 40 needed exactly 40. An empty
    // string starts with the exact size. The sum is 64-bit so it cannot overflow.
    const long long grown = static_cast<long long>(nOld) + nOld / 2;
    if (grown > nNeeded && grown < 0x7FFFFFF0) return static_cast<int>(grown);
    return nNeeded;
}

int CheckedSum(int a, int b) {
    // Added in 64 bits, because two large int lengths could otherwise wrap to a negative size and
    // pass the check.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > 0x7FFFFFF0) AfxThrowMemoryException();
    return static_cast<int>(sum);
}

int SafeLength(LPCSTR lpsz) { return lpsz ? static_cast<int>(std::strlen(lpsz)) : 0; }

}  // namespace

// Every constructor points m_pchData at the shared text or at a block, never at null; Release and
// the length checks depend on that.
CString::CString() : m_pchData(NilText()) {}

CString::CString(const CString& stringSrc) : m_pchData(NilText()) {
    AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
}

CString::CString(CString&& stringSrc) noexcept : m_pchData(stringSrc.m_pchData) {
    // The source falls back to the shared text, so its destructor does not free the block taken
    // over here.
    stringSrc.m_pchData = NilText();
}

CString::CString(TCHAR ch, int nRepeat) : m_pchData(NilText()) {
    if (nRepeat <= 0) return;
    // Sets the length and the closing NUL, so only the characters remain to be filled in.
    AllocBeforeWrite(nRepeat);
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
}

CString::CString(LPCSTR lpsz) : m_pchData(NilText()) {
    // A pointer value below 0x10000 is a string resource ID, so MAKEINTRESOURCE(100) loads string
    // 100. Null passes that test too and is excluded first, giving an empty string.
    if (lpsz != nullptr && IS_INTRESOURCE(lpsz)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpsz)));
        return;
    }
    AssignCopy(lpsz, SafeLength(lpsz));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR lpsz) : m_pchData(NilText()) { *this = lpsz; }

// Takes exactly nLength characters without looking for a NUL, so all of them must be readable.
CString::CString(LPCSTR lpch, int nLength) : m_pchData(NilText()) {
    if (lpch == nullptr || nLength <= 0) return;
    AssignCopy(lpch, nLength);
}

CString::~CString() { Release(); }

// The shared text was never allocated and must not reach free. Afterwards the string is empty and
// usable, so calling this twice does no harm.
void CString::Release() {
    if (m_pchData != NilText()) std::free(GetData());
    m_pchData = NilText();
}

void CString::Empty() { Release(); }

// Gives the string a buffer of its own with room for nLength characters and sets the length. When
// it must grow, the old text is not carried over, so callers write all the characters themselves.
// Length 0 keeps an existing buffer for reuse, whereas Empty frees it.
void CString::AllocBeforeWrite(int nLength) {
    if (nLength <= 0) {
        if (m_pchData != NilText()) {
            GetData()->nDataLength = 0;
            m_pchData[0] = '\0';
        }
        return;
    }
    if (m_pchData == NilText() || nLength > GetData()->nAllocLength) {
        // Allocated before the old block goes, so the string is unchanged if memory runs out.
        CStringData* data = AllocateData(nLength);
        Release();
        m_pchData = data->data();
    }
    GetData()->nDataLength = nLength;
    m_pchData[nLength] = '\0';
}

void CString::AssignCopy(const TCHAR* lpch, int nLength) {
    if (nLength <= 0 || lpch == nullptr) {
        AllocBeforeWrite(0);
        return;
    }
    // The source may lie inside this string's own buffer (s = (LPCTSTR)s + 1): a buffer
    // that is big enough is kept, and the move copes with the overlap.
    if (m_pchData != NilText() && nLength <= GetData()->nAllocLength) {
        // For "abcdef" assigned from its own second character, five characters move down by one
        // and give "bcdef".
        std::memmove(m_pchData, lpch, static_cast<size_t>(nLength));
        GetData()->nDataLength = nLength;
        m_pchData[nLength] = '\0';
        return;
    }
    CStringData* data = AllocateData(nLength);
    std::memcpy(data->data(), lpch, static_cast<size_t>(nLength));
    data->nDataLength = nLength;
    data->data()[nLength] = '\0';
    // Freed only after the copy, because the source may lie in the old block.
    Release();
    m_pchData = data->data();
}

// Appends within the spare capacity, or moves to a larger block. With "abc" in a full block of 3,
// s += s needs 6; growth by half gives only 4, so 6 is allocated and both halves are copied before
// the old block is freed.
void CString::ConcatInPlace(const TCHAR* lpch, int nLength) {
    if (lpch == nullptr || nLength <= 0) return;
    const int nOld = GetLength();
    const int nNew = CheckedSum(nOld, nLength);
    if (m_pchData == NilText() || nNew > GetData()->nAllocLength) {
        // The appended text may be this string's own: copy it before the old block goes.
        CStringData* data = AllocateData(GrownCapacity(GetData()->nAllocLength, nNew));
        std::memcpy(data->data(), m_pchData, static_cast<size_t>(nOld));
        std::memcpy(data->data() + nOld, lpch, static_cast<size_t>(nLength));
        Release();
        m_pchData = data->data();
    } else {
        std::memmove(m_pchData + nOld, lpch, static_cast<size_t>(nLength));
    }
    // Length and NUL are written last, once the source, possibly this same text, has been read.
    GetData()->nDataLength = nNew;
    m_pchData[nNew] = '\0';
}

TCHAR CString::GetAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // ASSERT checks debug builds only; elsewhere a bad index yields NUL instead of reading outside
    // the text.
    return (nIndex >= 0 && nIndex < GetLength()) ? m_pchData[nIndex] : '\0';
}

TCHAR CString::operator[](int nIndex) const { return GetAt(nIndex); }

void CString::SetAt(int nIndex, TCHAR ch) {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // The range check also protects the shared empty text, whose length of 0 admits no index.
    if (nIndex >= 0 && nIndex < GetLength()) m_pchData[nIndex] = ch;
}

const CString& CString::operator=(const CString& stringSrc) {
    if (this != &stringSrc) AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
    return *this;
}

const CString& CString::operator=(CString&& stringSrc) noexcept {
    // Without this test a self-move would free the block and then lose the text.
    if (this != &stringSrc) {
        Release();
        m_pchData = stringSrc.m_pchData;
        stringSrc.m_pchData = NilText();
    }
    return *this;
}

const CString& CString::operator=(TCHAR ch) {
    AssignCopy(&ch, 1);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz) {
    AssignCopy(lpsz, SafeLength(lpsz));
    return *this;
}

const CString& CString::operator=(const unsigned char* psz) {
    return *this = reinterpret_cast<LPCSTR>(psz);
}

const CString& CString::operator=(LPCWSTR lpsz) {
    if (lpsz == nullptr || *lpsz == L'\0') {
        AllocBeforeWrite(0);
        return *this;
    }
    // The count includes the NUL: L"abc" gives 4. A result of 1 is an empty text and 0 a failed
    // conversion; both leave the string empty.
    const int nBytes = WideCharToMultiByte(CP_ACP, 0, lpsz, -1, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 1) {
        AllocBeforeWrite(0);
        return *this;
    }
    CString converted;
    // GetBuffer adds room for the NUL itself, so asking for nBytes - 1 leaves nBytes for the
    // second call.
    LPSTR buffer = converted.GetBuffer(nBytes - 1);
    WideCharToMultiByte(CP_ACP, 0, lpsz, -1, buffer, nBytes, nullptr, nullptr);
    converted.ReleaseBuffer(nBytes - 1);
    return *this = static_cast<CString&&>(converted);
}

const CString& CString::operator+=(const CString& string) {
    ConcatInPlace(string.m_pchData, string.GetLength());
    return *this;
}

const CString& CString::operator+=(TCHAR ch) {
    ConcatInPlace(&ch, 1);
    return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz) {
    ConcatInPlace(lpsz, SafeLength(lpsz));
    return *this;
}

// Returns a writable buffer for at least nMinBufLength characters plus the NUL, keeping the
// current text. The recorded length does not follow what the caller writes, so ReleaseBuffer must
// come before other use of the string. The pointer is good until the string reallocates or frees
// its block.
LPTSTR CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength < 0) nMinBufLength = 0;
    // Even a request for 0 gives an empty string its own block, so the caller never gets the
    // shared text to write on.
    if (m_pchData == NilText() || nMinBufLength > GetData()->nAllocLength) {
        const int nOld = GetLength();
        CStringData* data = AllocateData(nMinBufLength > nOld ? nMinBufLength : nOld);
        std::memcpy(data->data(), m_pchData, static_cast<size_t>(nOld) + 1);
        data->nDataLength = nOld;
        Release();
        m_pchData = data->data();
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (m_pchData == NilText()) return;
    const int nAlloc = GetData()->nAllocLength;
    if (nNewLength == -1) {
        // The search stops at the capacity, so a buffer filled without a NUL is not read past its
        // end.
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(nAlloc)));
    }
    if (nNewLength < 0) nNewLength = 0;
    // A length beyond the capacity is cut back, since the NUL below would otherwise land outside
    // the block.
    if (nNewLength > nAlloc) nNewLength = nAlloc;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    if (nNewLength < 0) nNewLength = 0;
    // Always leaves a block of the string's own, so the header and NUL can be written even for
    // length 0. Characters beyond the old text are uninitialized until the caller fills them.
    GetBuffer(nNewLength);
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

void CString::FreeExtra() {
    if (m_pchData == NilText() || GetLength() == GetData()->nAllocLength) return;
    if (GetLength() == 0) {
        Release();
        return;
    }
    // The copy is allocated at the exact length, so a text of 5 in a block of 15 ends up with
    // capacity 5.
    CString tight(m_pchData, GetLength());
    *this = static_cast<CString&&>(tight);
}

// No lock is recorded: each string has its own buffer, so UnlockBuffer has nothing to undo.
LPTSTR CString::LockBuffer() { return GetBuffer(0); }

void CString::UnlockBuffer() {}

namespace {

// Joins two counted texts in one allocation of the exact total. Either part may be null if its
// length is 0, which is what SafeLength gives for null.
CString Concat(const TCHAR* lpch1, int nLength1, const TCHAR* lpch2, int nLength2) {
    CString result;
    const int nTotal = CheckedSum(nLength1, nLength2);
    // Two empty parts return the shared text without allocating.
    if (nTotal == 0) return result;
    LPTSTR buffer = result.GetBuffer(nTotal);
    if (nLength1 > 0) std::memcpy(buffer, lpch1, static_cast<size_t>(nLength1));
    if (nLength2 > 0) std::memcpy(buffer + nLength1, lpch2, static_cast<size_t>(nLength2));
    result.ReleaseBuffer(nTotal);
    return result;
}

}  // namespace

CString AFXAPI operator+(const CString& string1, const CString& string2) {
    return Concat(string1, string1.GetLength(), string2, string2.GetLength());
}

CString AFXAPI operator+(const CString& string, TCHAR ch) {
    // ch is a by-value parameter, so its address serves as a one-character text for the length of
    // the call.
    return Concat(string, string.GetLength(), &ch, 1);
}

CString AFXAPI operator+(TCHAR ch, const CString& string) {
    return Concat(&ch, 1, string, string.GetLength());
}

CString AFXAPI operator+(const CString& string, LPCTSTR lpsz) {
    return Concat(string, string.GetLength(), lpsz, SafeLength(lpsz));
}

CString AFXAPI operator+(LPCTSTR lpsz, const CString& string) {
    return Concat(lpsz, SafeLength(lpsz), string, string.GetLength());
}
