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

// Where the part of a name below the sender's drive or share begins, or npos when what
// locates the name is malformed. Separators are either slash.
size_t RelativeStart(const std::string& name) {
    const size_t npos = std::string::npos;
    auto separatorAt = [&name](size_t at) { return at < name.size() && IsSeparator(name[at]); };
    auto driveAt = [&name](size_t at) {
        const char letter = static_cast<char>(at < name.size() ? name[at] | 0x20 : 0);
        return at + 1 < name.size() && letter >= 'a' && letter <= 'z' && name[at + 1] == ':';
    };
    // A host and a share, both named, then the separator before the rest (or the end).
    auto afterShare = [&name, &separatorAt, npos](size_t at) -> size_t {
        for (int part = 0; part < 2; ++part) {
            const size_t begin = at;
            while (at < name.size() && !IsSeparator(name[at])) ++at;
            if (at == begin) return npos;
            if (part == 0 && !separatorAt(at)) return npos;
            if (separatorAt(at)) ++at;
        }
        return at;
    };
    if (separatorAt(0) && separatorAt(1)) {
        const bool devicePath = name.size() > 2 && (name[2] == '?' || name[2] == '.') && separatorAt(3);
        if (!devicePath) return afterShare(2);
        if (driveAt(4)) return separatorAt(6) ? 7 : 6;
        std::string kind = name.substr(4, 3);
        for (char& c : kind) c = static_cast<char>(c & ~0x20);
        const bool unc = kind == "UNC" && separatorAt(7);
        return unc ? afterShare(8) : npos;
    }
    if (driveAt(0)) return separatorAt(2) ? 3 : 2;
    return separatorAt(0) ? 1 : 0;
}

}  // namespace

bool Xfr_RelativeReceiveName(const CString& announced, bool keepFolders, CString& relative) {
    const std::string name(static_cast<LPCTSTR>(announced), announced.GetLength());
    const size_t start = RelativeStart(name);
    if (start == std::string::npos) return false;
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = start; i < name.size(); ++i) {
        if (!IsSeparator(name[i])) {
            part += name[i];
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
