/*
 * Checks and compares the values that pass between the component and a directory server. Text from
 * the server goes through DecodeText, which converts it strictly from UTF-8 and then applies
 * IsStorableText, the same test that callers can use before writing, so both directions share one
 * rule. Names are compared by parsing each into lower-cased components and comparing the results,
 * never the raw strings. The functions keep no state, so threads may call them at the same time.
 */
#include "entry_values.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace ils {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of longer
// UTF-8 characters pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Utf8Of(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr,
                              nullptr);
    return out;
}

// One attribute of a name component: its type and value, both lower-cased, the value's
// escapes undone.
struct Attribute_Value {
    std::string type;
    std::string value;
    bool operator==(const Attribute_Value& o) const { return type == o.type && value == o.value; }
};
// One inner list per name component, holding the attributes that "+" joins: "cn=a+uid=b,o=c" gives
// two lists, the first with two attributes and the second with one.
typedef std::vector<std::vector<Attribute_Value>> Parsed_Dn;

// A distinguished name in the string form of LDAP version 3 (and the older ";" separator):
// false when it does not follow it.
bool ParseDn(const std::string& dn, Parsed_Dn& parsed) {
    parsed.clear();
    size_t i = 0;
    const size_t n = dn.size();
    auto skipSpaces = [&] {
        while (i < n && dn[i] == ' ') ++i;
    };
    skipSpaces();
    if (i == n) return true;  // the empty name
    parsed.emplace_back();
    for (;;) {
        Attribute_Value av;
        skipSpaces();
        while (i < n && dn[i] != '=' && dn[i] != ' ') {
            const char c = dn[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
                return false;
            av.type += LowerAscii(c);
            ++i;
        }
        skipSpaces();
        if (av.type.empty() || i == n || dn[i] != '=') return false;
        ++i;
        skipSpaces();
        size_t keep = 0;  // the value's length without trailing spaces that were not escaped
        if (i < n && dn[i] == '"') return false;  // quoted values are not used by any server we talk to
        while (i < n && dn[i] != ',' && dn[i] != '+' && dn[i] != ';') {
            char c = dn[i++];
            if (c == '\\') {
                if (i == n) return false;
                // A hex pair is tried before a single escaped character: "\2C" gives 2 * 16 + 12 =
                // 44, the comma, the same byte that "\," adds.
                const int high = HexDigit(dn[i]);
                if (high >= 0) {
                    const int low = i + 1 < n ? HexDigit(dn[i + 1]) : -1;
                    if (low < 0) return false;
                    c = static_cast<char>(high * 16 + low);
                    i += 2;
                } else if (std::strchr(" \"#+,;<=>\\", dn[i])) {
                    c = dn[i++];
                } else {
                    return false;
                }
                av.value += LowerAscii(c);
                // An escaped character always counts as content, even a space: "a\20 " keeps "a"
                // and the escaped space and loses only the last one.
                keep = av.value.size();
                continue;
            }
            av.value += LowerAscii(c);
            if (c != ' ') keep = av.value.size();
        }
        av.value.resize(keep);
        parsed.back().push_back(av);
        if (i == n) return true;
        // A comma or semicolon opens a new component, while "+" stays in the current one. After a
        // trailing separator the next round finds an empty type and refuses the name.
        if (dn[i++] != '+') parsed.emplace_back();
    }
}

}  // namespace

bool IsDottedIPv4(const std::string& text) {
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
        const size_t start = i;
        // Taking at most three digits keeps the number small. A fourth digit is left unread and
        // fails the next test for a full stop or the end of the text.
        unsigned value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) value = value * 10 + (text[i++] - '0');
        const size_t digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
    }
    return i == text.size();
}

bool DecodeText(const char* bytes, size_t length, std::wstring& text) {
    text.clear();
    if (length == 0) return true;
    // A UTF-8 character takes at most four bytes: longer values are refused unread.
    if (!bytes || length > 4 * kLongestText) return false;
    // The first call measures and the second converts. MB_ERR_INVALID_CHARS makes malformed UTF-8
    // fail instead of being replaced, and the caller's text is set only after the last check, so
    // it is empty after a failure.
    const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), nullptr, 0);
    if (count <= 0) return false;
    std::wstring decoded(static_cast<size_t>(count), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), &decoded[0], count) != count)
        return false;
    if (!IsStorableText(decoded)) return false;
    text = decoded;
    return true;
}

bool IsStorableText(const std::wstring& text) {
    // Counts UTF-16 units, so a character outside the basic plane uses two of the 256.
    if (text.size() > kLongestText) return false;
    for (wchar_t c : text) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return true;
}

bool SameDn(const std::wstring& a, const std::wstring& b) {
    Parsed_Dn first;
    Parsed_Dn second;
    return ParseDn(Utf8Of(a), first) && ParseDn(Utf8Of(b), second) && first == second;
}

}  // namespace ils
