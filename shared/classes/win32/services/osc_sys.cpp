/*
 * Answers each question about the running program or the system by asking Windows or the framework
 * afresh; nothing is kept between calls, so the functions need no order.
 */
#include "classes/win32/services/osc_sys.h"

#include <afxwin.h>
#include <shellapi.h>

#include "classes/files/fil_name.h"

void Osc_GetModuleFileName(CString& path) {
    char buffer[MAX_PATH] = "";
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A path that does not fit is reported as a length of MAX_PATH, so it gives an empty text
    // rather than a cut-off path.
    path = CString(buffer, static_cast<int>(length < MAX_PATH ? length : 0));
}

void Osc_GetModuleDirectory(CString& directory) {
    CString path;
    Osc_GetModuleFileName(path);
    directory = Fil_FileSystem_Name(path).GetDirectory(true);
}

void Osc_GetWindowsDirectory(CString& directory) {
    char buffer[MAX_PATH] = "";
    const UINT length = ::GetWindowsDirectoryA(buffer, MAX_PATH);
    // Here a buffer that is too small returns the size needed, which is again not below MAX_PATH
    // and gives an empty text.
    directory = CString(buffer, static_cast<int>(length < MAX_PATH ? length : 0));
}

CString Osc_GetApplicationName() {
    LPCTSTR name = AfxGetAppName();
    return name ? CString(name) : CString();
}

BOOL Osc_GetTaskbarRect(LPRECT rect) {
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    ::SHAppBarMessage(ABM_GETTASKBARPOS, &bar);
    return ::CopyRect(rect, &bar.rc);
}

time_t Osc_GetSystemStartTime() {
    // The 64-bit tick count: the 32-bit one wraps after 49.7 days of running.
    return time(nullptr) - static_cast<time_t>(::GetTickCount64() / 1000);
}
