/*
 * Reads texts from the program's string table and fills FormatMessage inserts in them; an id
 * without a text gives an empty string from both functions.
 */
#include "connection/cnt_strings.h"

#include <afx.h>

namespace Cnt_Strings {

CString Load(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString Format(UINT id, DWORD_PTR first, DWORD_PTR second) {
    const CString pattern = Load(id);
    if (pattern.IsEmpty()) return pattern;
    DWORD_PTR arguments[2] = {first, second};
    char* formatted = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                              FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                          static_cast<LPCSTR>(pattern), 0, 0, reinterpret_cast<LPSTR>(&formatted), 0,
                                          reinterpret_cast<va_list*>(arguments));
    // If formatting fails, the raw pattern goes out with its inserts unfilled. The buffer was
    // allocated by the system, so it is copied first and then released with LocalFree.
    CString result = length && formatted ? CString(formatted, static_cast<int>(length)) : pattern;
    if (formatted) ::LocalFree(formatted);
    return result;
}

}  // namespace Cnt_Strings
