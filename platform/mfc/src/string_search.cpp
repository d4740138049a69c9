// CString comparison, extraction, searching, trimming and case.
#include "afx.h"

#include <cstring>
#include <string>

#include "string_chars.h"

using kv_string::CharSizeAt;
using kv_string::InSet;
using kv_string::IsWhiteSpace;

namespace {

// A null argument is treated as the empty text, so the comparisons below never read through a null
// pointer.
LPCSTR OrEmpty(LPCSTR lpsz) { return lpsz ? lpsz : ""; }

// Bytes from the start of the text to the end of its leading characters that match.
template <typename Match>
int LeadingRun(const char* text, int length, Match match) {
    const char* end = text + length;
    const char* p = text;
    while (p < end) {
        // Steps by whole characters, so the matcher never sees a trail byte on its own. A lead
        // byte that ends the text counts as one byte, which keeps p from passing end.
        const int size = CharSizeAt(p, end);
        if (!match(p, size)) break;
        p += size;
    }
    // Equals length when every character matches; Find and FindOneOf read that value as "not
    // found".
    return static_cast<int>(p - text);
}

// Bytes from the start of the text to the start of its trailing characters that match.
template <typename Match>
int UntilTrailingRun(const char* text, int length, Match match) {
    const char* end = text + length;
    // Start of the current unbroken run of matches, or null. The scan goes forward because a byte
    // met from the back cannot be told to be a trail byte or a character of its own. For "a b  "
    // the blank at 1 sets it, 'b' clears it, the blank at 3 sets it again, and the result is 3.
    const char* runStart = nullptr;
    for (const char* p = text; p < end;) {
        const int size = CharSizeAt(p, end);
        if (match(p, size)) {
            if (runStart == nullptr) runStart = p;
        } else {
            runStart = nullptr;
        }
        p += size;
    }
    return static_cast<int>((runStart ? runStart : end) - text);
}

}  // namespace

// Stops at the first NUL, so text after an embedded NUL does not take part.
int CString::Compare(LPCTSTR lpsz) const { return std::strcmp(m_pchData, OrEmpty(lpsz)); }

// The C library's case-blind order: ASCII letters fold to lower case and bytes compare
// unsigned. (Not left to the run-time's _stricmp, whose handling of bytes above 127
// differs between run-times.)
int CString::CompareNoCase(LPCTSTR lpsz) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pchData);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(OrEmpty(lpsz));
    for (;; ++a, ++b) {
        const int ca = (*a >= 'A' && *a <= 'Z') ? *a + ('a' - 'A') : *a;
        const int cb = (*b >= 'A' && *b <= 'Z') ? *b + ('a' - 'A') : *b;
        // Equal NULs end the loop, and a shorter text loses by its NUL: "abc" against "AB" gives
        // 99 - 0. Folding to lower case also decides the order of '_' (95), which comes before "A"
        // (folded to 97).
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int CString::Collate(LPCTSTR lpsz) const { return std::strcoll(m_pchData, OrEmpty(lpsz)); }

CString CString::Mid(int nFirst, int nCount) const {
    // The sums are done in 64 bits, so a huge count cannot overflow. On "hello", Mid(3, INT_MAX)
    // is cut to count 2, and Mid(9, 1) becomes first 5, count 0: an empty text.
    const long long length = GetLength();
    long long first = nFirst < 0 ? 0 : nFirst;
    long long count = nCount < 0 ? 0 : nCount;
    if (first > length) first = length;
    if (first + count > length) count = length - first;
    if (first == 0 && count == length) return *this;
    return CString(m_pchData + first, static_cast<int>(count));
}

// A start past the end makes the count negative here, and the other overload turns that into 0.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

// nCount is in bytes, not characters; values out of range are brought to 0 or the whole text.
CString CString::Left(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CString(m_pchData, nCount);
}

CString CString::Right(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CString(m_pchData + GetLength() - nCount, nCount);
}

// A null set holds no character, so this gives an empty text and SpanExcluding gives the whole
// one.
CString CString::SpanIncluding(LPCTSTR lpszCharSet) const {
    return Left(LeadingRun(m_pchData, GetLength(), [lpszCharSet](const char* ch, int size) {
        return InSet(ch, size, lpszCharSet);
    }));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const {
    return Left(LeadingRun(m_pchData, GetLength(), [lpszCharSet](const char* ch, int size) {
        return !InSet(ch, size, lpszCharSet);
    }));
}

// The mapping is left to Windows, so letters beyond ASCII can change too, unlike in CompareNoCase.
// The length is passed, so an embedded NUL does not stop it.
void CString::MakeUpper() {
    if (GetLength() > 0) CharUpperBuffA(m_pchData, static_cast<DWORD>(GetLength()));
}

void CString::MakeLower() {
    if (GetLength() > 0) CharLowerBuffA(m_pchData, static_cast<DWORD>(GetLength()));
}

void CString::MakeReverse() {
    const int length = GetLength();
    if (length < 2) return;
    std::string reversed(static_cast<size_t>(length), '\0');
    const char* end = m_pchData + length;
    // Characters are read from the front and written from the back, each pair keeping its byte
    // order: A, lead, trail, B becomes B, lead, trail, A.
    size_t to = static_cast<size_t>(length);
    for (const char* p = m_pchData; p < end;) {
        const int size = CharSizeAt(p, end);
        to -= static_cast<size_t>(size);
        std::memcpy(&reversed[to], p, static_cast<size_t>(size));
        p += size;
    }
    std::memcpy(m_pchData, reversed.data(), static_cast<size_t>(length));
}

void CString::TrimRight() {
    const int keep = UntilTrailingRun(m_pchData, GetLength(), IsWhiteSpace);
    // An unchanged text is left alone; the buffer is only touched when something is cut.
    if (keep < GetLength()) GetBufferSetLength(keep);
}

void CString::TrimRight(TCHAR chTarget) {
    const int keep = UntilTrailingRun(m_pchData, GetLength(), [chTarget](const char* ch, int size) {
        // A trail byte with the same value as chTarget does not match, because its character has
        // size 2.
        return size == 1 && *ch == chTarget;
    });
    if (keep < GetLength()) GetBufferSetLength(keep);
}

void CString::TrimRight(LPCTSTR lpszTargets) {
    const int keep = UntilTrailingRun(m_pchData, GetLength(), [lpszTargets](const char* ch, int size) {
        return InSet(ch, size, lpszTargets);
    });
    if (keep < GetLength()) GetBufferSetLength(keep);
}

void CString::TrimLeft() {
    const int drop = LeadingRun(m_pchData, GetLength(), IsWhiteSpace);
    // The source lies inside this string's own text, so AssignCopy must cope with a source that
    // overlaps its target.
    if (drop > 0) AssignCopy(m_pchData + drop, GetLength() - drop);
}

void CString::TrimLeft(TCHAR chTarget) {
    const int drop = LeadingRun(m_pchData, GetLength(), [chTarget](const char* ch, int size) {
        return size == 1 && *ch == chTarget;
    });
    if (drop > 0) AssignCopy(m_pchData + drop, GetLength() - drop);
}

void CString::TrimLeft(LPCTSTR lpszTargets) {
    const int drop = LeadingRun(m_pchData, GetLength(), [lpszTargets](const char* ch, int size) {
        return InSet(ch, size, lpszTargets);
    });
    if (drop > 0) AssignCopy(m_pchData + drop, GetLength() - drop);
}

int CString::Find(TCHAR ch) const {
    // As the C library's strchr: the terminating NUL itself is found.
    if (ch == '\0') return static_cast<int>(std::strlen(m_pchData));
    // The matcher is negated: the run of characters other than ch ends where ch first stands, so
    // "a,b" gives 1 for ','.
    const int before = LeadingRun(m_pchData, GetLength(), [ch](const char* p, int size) {
        return !(size == 1 && *p == ch);
    });
    return before < GetLength() ? before : -1;
}

int CString::Find(LPCTSTR lpszSub) const {
    if (lpszSub == nullptr) return -1;
    const int subLength = static_cast<int>(std::strlen(lpszSub));
    // An empty text is found at 0, even in an empty string, while a null one is never found.
    if (subLength == 0) return 0;
    const char* end = m_pchData + GetLength();
    // The remaining length is checked first, so memcmp stays inside the text.
    for (const char* p = m_pchData; end - p >= subLength; p += CharSizeAt(p, end)) {
        if (std::memcmp(p, lpszSub, static_cast<size_t>(subLength)) == 0)
            return static_cast<int>(p - m_pchData);
    }
    return -1;
}

int CString::ReverseFind(TCHAR ch) const {
    if (ch == '\0') return static_cast<int>(std::strlen(m_pchData));
    const char* end = m_pchData + GetLength();
    // Keeps the last hit of a forward scan: '.' in "a.b.c" is seen at 1, then at 3, and 3 is
    // returned.
    int found = -1;
    for (const char* p = m_pchData; p < end;) {
        const int size = CharSizeAt(p, end);
        if (size == 1 && *p == ch) found = static_cast<int>(p - m_pchData);
        p += size;
    }
    return found;
}

// With a null or empty set nothing matches, the run covers the whole text and the result is -1.
int CString::FindOneOf(LPCTSTR lpszCharSet) const {
    const int before = LeadingRun(m_pchData, GetLength(), [lpszCharSet](const char* ch, int size) {
        return !InSet(ch, size, lpszCharSet);
    });
    return before < GetLength() ? before : -1;
}
