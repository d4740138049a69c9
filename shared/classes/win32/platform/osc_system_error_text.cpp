// The system's error texts: a leaf that asks the system and nothing else, since every
// exception that carries a system error code describes itself with it.
#include <windows.h>

#include "classes/base/osc_platform.h"

CString Osc_GetSystemErrorText(DWORD errorCode) {
    LPSTR buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                  nullptr, errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    CString text = (length && buffer) ? CString(buffer, static_cast<int>(length))
                                      : CString("Unknown System Error");
    if (buffer) LocalFree(buffer);
    return text;
}
