/*
 * Copies text one character at a time and escapes what the target syntax reserves: mostly a
 * backslash before the character in names, a backslash and two hex digits in filters, so * becomes
 * \2a.
 */
#include "ldap_text.h"

#include <cwchar>

namespace ils {
namespace {

void AppendHex(std::wstring& out, wchar_t c) {
    wchar_t buffer[8];
    std::swprintf(buffer, 8, L"\\%02x", static_cast<unsigned>(c));
    out += buffer;
}

}  // namespace

std::wstring EscapeDnValue(const std::wstring& value) {
    std::wstring out;
    for (size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        const bool edgeSpace = c == L' ' && (i == 0 || i + 1 == value.size());
        // Tested before wcschr, which would take a null character for the end of its list and
        // report a match.
        if (c == L'\0') {
            AppendHex(out, c);
        } else if (std::wcschr(L",+\"\\<>;=", c) || edgeSpace || (c == L'#' && i == 0)) {
            out += L'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring EscapeFilterValue(const std::wstring& value) {
    std::wstring out;
    for (wchar_t c : value) {
        if (c == L'\0' || c == L'*' || c == L'(' || c == L')' || c == L'\\')
            AppendHex(out, c);
        else
            out += c;
    }
    return out;
}

}  // namespace ils
