#include "entries/aps_entry_windows.h"

namespace {

void PostEntryChanged(HWND window) {
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(Aps_Cmd_Entry_Changed, 0), 0);
}

}  // namespace

CString Aps_EntryWindowClass(const CString& entryName) { return Aps_Entry_Window_Class_Prefix + entryName; }

HWND Aps_FindEntryWindow(const CString& entryName) {
    return ::FindWindowA(Aps_EntryWindowClass(entryName), nullptr);
}

bool Aps_NotifyEntryWindow(const CString& entryName, HICON bigIcon) {
    HWND window = Aps_FindEntryWindow(entryName);
    if (!window) {
        if (bigIcon) ::DestroyIcon(bigIcon);
        return false;
    }
    PostEntryChanged(window);
    if (bigIcon) {
        DWORD_PTR previous = 0;
        if (!::SendMessageTimeoutA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon),
                                   SMTO_ABORTIFHUNG | SMTO_BLOCK, Aps_Icon_Send_Timeout_Ms, &previous))
            ::DestroyIcon(bigIcon);
    }
    return true;
}

bool Aps_NotifyPhonebookWindow() {
    HWND window = ::FindWindowA(Aps_Phonebook_Window_Class, nullptr);
    if (!window || ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) return false;
    PostEntryChanged(window);
    return true;
}
