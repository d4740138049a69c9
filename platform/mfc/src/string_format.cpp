// CString::Format (printf-style) and CString::FormatMessage (the system's %1 insertions).
#include "afx.h"

#include <cstdio>

// Each result is built in a string of its own and moved in at the end, because the
// arguments may point into this string's own text.

void CString::FormatV(LPCTSTR lpszFormat, va_list argList) {
    if (lpszFormat == nullptr) {
        Empty();
        return;
    }
    char small[256];
    va_list args;
    va_copy(args, argList);
    const int needed = __mingw_vsnprintf(small, sizeof small, lpszFormat, args);
    va_end(args);
    if (needed < 0) {
        Empty();
        return;
    }
    if (needed < static_cast<int>(sizeof small)) {
        *this = CString(small, needed);
        return;
    }
    CString result;
    LPTSTR buffer = result.GetBuffer(needed);
    va_copy(args, argList);
    __mingw_vsnprintf(buffer, static_cast<size_t>(needed) + 1, lpszFormat, args);
    va_end(args);
    result.ReleaseBuffer(needed);
    *this = static_cast<CString&&>(result);
}

void AFX_CDECL CString::Format(LPCTSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void AFX_CDECL CString::Format(UINT nFormatID, ...) {
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

namespace {

// The system's formatting of lpszFormat with the insertions in *args; empty when it fails.
CString FormatFromString(LPCTSTR lpszFormat, va_list* args) {
    CString result;
    if (lpszFormat == nullptr || *lpszFormat == '\0') return result;
    LPSTR formatted = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                          lpszFormat, 0, 0, reinterpret_cast<LPSTR>(&formatted), 0,
                                          args);
    if (formatted != nullptr) {
        if (length > 0) result = CString(formatted, static_cast<int>(length));
        LocalFree(formatted);
    }
    return result;
}

}  // namespace

void AFX_CDECL CString::FormatMessage(LPCTSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    CString result = FormatFromString(lpszFormat, &args);
    va_end(args);
    *this = static_cast<CString&&>(result);
}

void AFX_CDECL CString::FormatMessage(UINT nFormatID, ...) {
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    CString result = FormatFromString(format, &args);
    va_end(args);
    *this = static_cast<CString&&>(result);
}
