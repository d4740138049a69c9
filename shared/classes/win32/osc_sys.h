// System services: texts of the operating system.
#pragma once

#include <afx.h>

// The system's text for a Win32 error code, as the system gives it (with its line end), or
// "Unknown System Error" when the system has none. Returned by value: a shared text buffer
// could be overwritten by another thread before the caller copied it.
CString Osc_GetSystemErrorText(DWORD errorCode);
