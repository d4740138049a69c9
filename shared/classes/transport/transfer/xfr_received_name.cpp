#include "classes/transport/transfer/xfr_received_name.h"

#include <cstring>
#include <string>
#include <vector>

#include "classes/base/osc_platform.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters the file system refuses in a name (separators are handled apart). Bytes are
// tested one by one, so a double-byte character whose second byte is a backslash splits a
// name here where Windows would not: that only refuses more, never less.
bool IsForbidden(unsigned char c) { return c < 32 || std::strchr("<>:\"|?*", c) != nullptr; }

// Windows opens a device for these names, whatever extension follows and with blanks before
// it ("NUL.txt", "com1 .log"). It looks at the name as it reads it through the ANSI code
// page: the superscript one, two and three count as digits after COM and LPT, and the bytes
// that are those in the Western code page are letters in others (half-width katakana in the
// Japanese one).
bool IsDeviceName(const std::string& part) {
    const std::string stem = part.substr(0, part.find('.'));
    std::wstring base = Osc_AnsiNameAsSystemReadsIt(stem.data(), static_cast<int>(stem.size()));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* device : devices)
        if (base == device) return true;
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        const wchar_t n = base[3];
        return (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
    }
    return false;
}

bool IsAcceptablePart(const std::string& part) {
    if (part.empty() || part == "." || part == "..") return false;
    // Windows drops a trailing dot or blank, so such a name would be another one ("a." is "a").
    if (part.back() == '.' || part.back() == ' ') return false;
    for (unsigned char c : part)
        if (IsForbidden(c)) return false;
    return !IsDeviceName(part);
}

}  // namespace

bool Xfr_RelativeReceiveName(const CString& announced, bool keepFolders, CString& relative) {
    const std::string name(static_cast<LPCTSTR>(announced), announced.GetLength());
    // Rooted, UNC ("\\server\share"), device paths ("\\?\", "\\.\"): all begin with a
    // separator. A drive ("C:", "C:name") holds a colon, which no part may hold anyway.
    if (name.empty() || IsSeparator(name[0])) return false;
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (!IsSeparator(c)) {
            part += c;
            continue;
        }
        parts.push_back(part);
        part.clear();
    }
    parts.push_back(part);
    for (const std::string& each : parts)
        if (!IsAcceptablePart(each)) return false;
    std::string result = parts.back();
    if (keepFolders) {
        result.clear();
        for (const std::string& each : parts) result += (result.empty() ? "" : "\\") + each;
    }
    relative = CString(result.data(), static_cast<int>(result.size()));
    return true;
}
