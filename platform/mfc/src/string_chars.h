// Walking ANSI/MBCS text one character at a time: under a double-byte code page a lead
// byte and the byte after it are one character, and a search must never match at the
// second byte of a pair.
#pragma once

#include <windows.h>

namespace kv_string {

// Whether the ANSI code page has double-byte characters (asked once).
inline bool AnsiCodePageIsDoubleByte() {
    static const bool doubleByte = [] {
        CPINFO info;
        return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
    }();
    return doubleByte;
}

// Bytes in the character at p, which ends no later than end (a lead byte at the very end
// counts alone).
inline int CharSizeAt(const char* p, const char* end) {
    if (!AnsiCodePageIsDoubleByte() || p + 1 >= end) return 1;
    return IsDBCSLeadByte(static_cast<BYTE>(*p)) ? 2 : 1;
}

// Bytes in the character at p of a NUL-terminated text.
inline int CharSizeAt(const char* p) {
    if (!AnsiCodePageIsDoubleByte() || p[0] == '\0' || p[1] == '\0') return 1;
    return IsDBCSLeadByte(static_cast<BYTE>(*p)) ? 2 : 1;
}

// Whether the character of `size` bytes at ch is one of the characters of the set.
inline bool InSet(const char* ch, int size, const char* set) {
    if (set == nullptr) return false;
    for (const char* s = set; *s != '\0';) {
        const int setSize = CharSizeAt(s);
        if (setSize == size && s[0] == ch[0] && (size == 1 || s[1] == ch[1])) return true;
        s += setSize;
    }
    return false;
}

inline bool IsWhiteSpace(const char* ch, int size) {
    if (size != 1) return false;
    switch (*ch) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return true;
    default:
        return false;
    }
}

}  // namespace kv_string
