/*
 * Collects folders from the registry and tests paths against them. Aps_KnownReceiveFolders takes
 * each subkey name of the settings table as a qualifier, reads the first record stored under it
 * and adds that folder in full form, then the default one. The caller hands the list to
 * Aps_IsInsideFolders, so both sides compare full paths; nothing is kept between calls.
 */
#include "events/aps_receive_folders.h"

#include <windows.h>

#include <algorithm>

#include "classes/base/exc_base.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "kv_scoped_handle.h"
#include "settings/aps_xfer_settings.h"

namespace {

// The entry names that have transfer settings stored.
std::vector<CString> QualifiersOfTransferSettings() {
    std::vector<CString> names;
    Aps_Xfer_Settings record;
    KvScopedRegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, record.GetTableKey(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return names;
    char name[MAX_PATH + 1];
    for (DWORD index = 0;; ++index) {
        // RegEnumKeyEx overwrites the length with that of the name it returned, so it is set again
        // for each index.
        DWORD length = sizeof name;
        const LONG result = ::RegEnumKeyExA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // no entry has a name that long
        if (result != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    return names;
}

void AddFull(std::vector<CString>& folders, const CString& setting) {
    if (setting.IsEmpty()) return;
    CString full;
    try {
        full = Xfr_FullReceiveFolder(setting);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    for (const CString& known : folders)
        if (known.CompareNoCase(full) == 0) return;
    folders.push_back(full);
}

CString FullPath(const CString& path) {
    char buffer[MAX_PATH * 2];
    const DWORD length = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    // When the buffer is too small the call returns the size it needs and no usable path; the
    // empty result makes Aps_IsInsideFolders answer false.
    if (length == 0 || length >= sizeof buffer) return CString();
    return CString(buffer, static_cast<int>(length));
}

}  // namespace

std::vector<CString> Aps_KnownReceiveFolders() {
    std::vector<CString> folders;
    for (const CString& entry : QualifiersOfTransferSettings()) {
        Aps_Xfer_Settings_Container table;
        table.SetQualifier(entry);
        if (table.GetCount() == 0) continue;
        if (Aps_Xfer_Settings* first = table.GetFirst()) AddFull(folders, first->m_receiveFolder);
    }
    AddFull(folders, Aps_Xfer_Settings::DefaultReceiveFolder());
    return folders;
}

bool Aps_IsInsideFolders(const CString& path, const std::vector<CString>& folders) {
    if (path.IsEmpty()) return false;
    const CString full = FullPath(path);
    if (full.IsEmpty()) return false;
    for (const CString& folder : folders) {
        const int length = folder.GetLength();
        // Without the closing separator "C:\In" would also match "C:\Inbox\a.txt". With "C:\In\"
        // (6 characters), "C:\In\..\x.txt" becomes "C:\x.txt", whose first 6 differ.
        if (length == 0 || folder[length - 1] != '\\') continue;
        if (full.GetLength() > length && full.Left(length).CompareNoCase(folder) == 0) return true;
    }
    return false;
}
