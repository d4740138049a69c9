/*
 * Recognises the program's top-level windows, in this process or another, and registers its frame
 * classes. Finding and counting share one enumeration callback, which tests each window by its
 * class name and then by the file name of its owning process.
 */
#include "programwindows/kv_program_windows.h"

#include <cstring>

#include "classes/win32/gui/base/app_gui.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_entry_windows.h"
#include "kv_scoped_handle.h"

namespace {

// The file-name part of a path.
CString FileNameOf(const CString& path) {
    // "C:\Apps\kvplus.exe" gives "kvplus.exe"; a path without a backslash is returned whole.
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString ProgramFileNameOfProcess(DWORD processId) {
    const KvScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return CString();
    char path[MAX_PATH * 2] = "";
    // Goes in as the buffer's size and comes back as the number of characters written, without the
    // terminating null.
    DWORD length = sizeof path;
    if (!::QueryFullProcessImageNameA(process.Get(), 0, path, &length)) return CString();
    return FileNameOf(CString(path, static_cast<int>(length)));
}

CString OwnProgramFileName() {
    char path[MAX_PATH * 2] = "";
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return FileNameOf(CString(path, static_cast<int>(length)));
}

struct Window_Search {
    HWND first = nullptr;
    int count = 0;
    bool stopAtFirst = false;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Window_Search*>(lParam);
    if (!Kv_IsProgramWindow(window)) return TRUE;
    if (!search->first) search->first = window;
    ++search->count;
    // FALSE ends the enumeration, so a search for the first window stops there while a count
    // visits them all.
    return search->stopAtFirst ? FALSE : TRUE;
}

}  // namespace

bool Kv_IsProgramWindowClass(const char* className) {
    if (!className) return false;
    if (std::strcmp(className, Aps_Phonebook_Window_Class) == 0) return true;
    if (std::strcmp(className, Kv_Deliveries_Log_Window_Class) == 0) return true;
    if (std::strcmp(className, Aps_Answer_Mode_Window_Class) == 0) return true;
    const size_t prefixLength = std::strlen(Aps_Entry_Window_Class_Prefix);
    if (std::strncmp(className, Aps_Entry_Window_Class_Prefix, prefixLength) != 0) return false;
    // The part after the prefix must pass as an entry name, so the prefix alone does not make a
    // class the program's.
    return Aps_IsPathSafeEntryName(CString(className + prefixLength));
}

bool Kv_IsProgramWindow(HWND window) {
    // Room for 128 characters and the null; GetClassName cuts a longer name to fit.
    char className[Kv_Longest_Window_Class + 1] = "";
    if (!::GetClassNameA(window, className, sizeof className)) return false;
    // The class is tested before the process, so foreign windows are mostly turned away without
    // opening their process.
    if (!Kv_IsProgramWindowClass(className)) return false;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (!processId) return false;
    const CString theirs = ProgramFileNameOfProcess(processId);
    // An empty name means the owner could not be opened or queried, and such a window is not
    // counted as the program's. Case is ignored, as Windows file names do.
    return !theirs.IsEmpty() && theirs.CompareNoCase(OwnProgramFileName()) == 0;
}

HWND Kv_FindProgramWindow() {
    Window_Search search;
    search.stopAtFirst = true;
    ::EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&search));
    return search.first;
}

int Kv_CountProgramWindows() {
    Window_Search search;
    ::EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

bool Kv_RegisterFrameClass(const char* className, HICON icon) {
    if (App_GUI* app = App_GUI::Current()) return app->RegisterWindowClass(className, icon);
    WNDCLASSA existing = {};
    // A class already registered counts as success and keeps the icon it has; the one passed in is
    // then not used.
    if (::GetClassInfoA(AfxGetInstanceHandle(), className, &existing)) return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The creation hook puts the class library's procedure in front of this one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The system colour index is passed plus one, as Windows expects when a colour stands in for a
    // brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    return AfxRegisterClass(&wc) != FALSE;
}
