// How the system reads a file name given in the ANSI code page.
#include <windows.h>

#include "classes/base/osc_platform.h"

std::wstring Osc_AnsiNameAsSystemReadsIt(const char* name, int length) {
    if (length <= 0) return std::wstring();
    // The conversion the system's ANSI file functions make before they look at the name.
    const int size = ::MultiByteToWideChar(CP_ACP, 0, name, length, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name, length, &wide[0], size);
    return wide;
}
