/*
 * Finds the windows that show entries by window class alone and tells them of a change. The
 * command is posted, so the caller does not wait for it; the icon is sent with a timeout, because
 * the answer decides who owns it.
 */
#include "entries/aps_entry_windows.h"

#include "kv_scoped_handle.h"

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
    // Owns the icon from the start, so the early return for a missing window destroys it too.
    KvScopedIcon icon(bigIcon);
    HWND window = Aps_FindEntryWindow(entryName);
    if (!window) return false;
    PostEntryChanged(window);
    if (icon) {
        DWORD_PTR previous = 0;
        // The window keeps the icon it took.
        if (::SendMessageTimeoutA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.Get()),
                                  SMTO_ABORTIFHUNG | SMTO_BLOCK, Aps_Icon_Send_Timeout_Ms, &previous))
            icon.Release();
    }
    return true;
}

bool Aps_NotifyPhonebookWindow() {
    HWND window = ::FindWindowA(Aps_Phonebook_Window_Class, nullptr);
    if (!window || ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) return false;
    PostEntryChanged(window);
    return true;
}
