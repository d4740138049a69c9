#include "classes/transport/transfer/xfr_received_name.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters the file system refuses in a name (separators are handled apart). Bytes are
// tested one by one, so a double-byte character whose second byte is a backslash splits a
// name here where Windows would not: that only refuses more, never less.
bool IsForbidden(unsigned char c) { return c < 32 || std::strchr("<>:\"|?*", c) != nullptr; }

// Windows opens a device for these names, whatever extension follows and with blanks before
// it ("NUL.txt", "com1 .log").
bool IsDeviceName(const std::string& part) {
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : devices)
        if (base == device) return true;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0)) {
        // The digits, and the superscript one, two and three of the ANSI code page.
        const unsigned char n = static_cast<unsigned char>(base[3]);
        return (n >= '0' && n <= '9') || n == 0xB9 || n == 0xB2 || n == 0xB3;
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
