/*
 * Shows the shell's folder dialog and turns the chosen item into a path. The starting folder
 * becomes an item-id list that rides through the dialog's parameters to the callback, which has it
 * selected once the dialog reports that it is ready.
 */
#include "classes/win32/services/bse_folder_browser.h"

#include <afx_entry_guard.h>

#include "classes/win32/services/bse_shell_object.h"

namespace {

// The dialog's callback: once it is ready, select the initial item (its list rides in the
// callback's data).
int CALLBACK SelectInitialItem(HWND dialog, UINT message, LPARAM, LPARAM data) noexcept {
    return KvGuardBrowseCallback([&] {
        if (message == BFFM_INITIALIZED && data) ::PostMessageA(dialog, BFFM_SETSELECTIONA, FALSE, data);
        return 0;
    });
}

}  // namespace

Bse_Folder_Browser::Bse_Folder_Browser(UINT titleId, CWnd* owner) : m_pOwner(owner) {
    m_title.LoadString(titleId);
}

void Bse_Folder_Browser::setInitialFolder(const CString& path) {
    char full[MAX_PATH] = "";
    // With a buffer that is too small the call returns the size it needs, and on failure 0, so
    // only a result from 1 to 259 means that the buffer holds the path.
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    m_initialFolder = length > 0 && length < MAX_PATH ? CString(full) : path;
}

int Bse_Folder_Browser::run(CString& chosen) {
    LPITEMIDLIST initial = m_initialFolder.IsEmpty() ? nullptr : Bse_Shell_Object::IDListFromPath(m_initialFolder);
    char displayName[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = m_pOwner->GetSafeHwnd();
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = m_title;
    info.ulFlags = m_flags;
    info.lpfn = &SelectInitialItem;
    info.lParam = reinterpret_cast<LPARAM>(initial);
    LPITEMIDLIST result = ::SHBrowseForFolderA(&info);
    // The callback passes this list to the dialog, so it must live until the dialog has closed; it
    // is freed before the cancel test so that both ways out release it.
    Bse_Shell_Object::FreeIDList(initial);
    if (!result) return IDCANCEL;
    char path[MAX_PATH] = "";
    const BOOL hasPath = ::SHGetPathFromIDListA(result, path);
    Bse_Shell_Object::FreeIDList(result);
    if (!hasPath) return IDCANCEL;
    chosen = path;
    return IDOK;
}
