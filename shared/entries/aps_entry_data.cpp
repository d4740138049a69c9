// What belongs to an entry outside its own record, and its removal once the entry is gone or its
// move when the entry is renamed. Every piece lies under a name made from the entry's: a table
// qualified by it (one record each), a file named with it, a key or value named by it. A name no
// path may be built from (an empty one would name a whole table) touches nothing.
#include "entries/aps_kestravon_entry.h"

#include <windows.h>

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/records/filfixif.h"
#include "classes/base/osc_platform.h"
#include "classes/win32/records/filfixco.h"
#include "classes/win32/services/osc_sys.h"
#include "entries/aps_entry_folders.h"
#include "entries/aps_entry_name.h"
#include "kv_scoped_handle.h"
#include "settings/aps_cover_note.h"

namespace {

constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The send queue's file: the fixed-length store's file of the queued-file records ("SndQ").
class Send_Queue_File : public Fil_Fixed_Len_Interface {
public:
    static constexpr int kRecordLength = 300;
    int GetRecordLength() const override { return kRecordLength; }
    CString GetBaseName() const override { return "SndQ"; }
};

// The keys below HKEY_CURRENT_USER that belong to the entry of the name.
std::vector<CString> KeysOf(const CString& base, const CString& name) {
    std::vector<CString> keys;
    // Its settings records, chat settings, window placements, explorer-bar place, pickup flags
    // and the figures of its last delivery: tables qualified by its name.
    for (const char* table : {"\\Connect Settings Table\\", "\\File Transfer Settings Table\\", "\\Delivery Settings\\",
                              "\\Security Settings Table\\", "\\Chat Settings\\", "\\Window Data\\",
                              "\\Explorer Bar Settings\\", "\\Queued File Settings\\", "\\FX Notification\\"})
        keys.push_back(base + table + name);
    // Its stored task requests and the explorer bar's list settings.
    keys.push_back(base + "\\Tasks\\" + name);
    keys.push_back(base + "\\Desktop Configuration\\" + name + " Gui_Explorer_Drive ListCtrl Settings");
    keys.push_back(base + "\\Desktop Configuration\\" + name + " Gui_Explorer_File ListCtrl Settings");
    return keys;
}

// Its files: the send queue and the pending cover note.
std::vector<CString> FilesOf(const CString& name) {
    Send_Queue_File queue;
    Aps_Cover_Note note;
    return {Fil_Fixed_Len_Container::MakePath(queue, name), Fil_Fixed_Len_Container::MakePath(note, name)};
}

// Runs one step; a step that fails is logged and the others still run (what is left behind is
// only unused).
template <class F>
void Step(F step) {
    try {
        step();
    } catch (CException* e) {
        EXC_END(e);
    }
}

bool IsFile(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void DeleteFileIfPresent(const CString& path) {
    if (IsFile(path)) Osc_ShellDeleteFile(path, false);
}

// Copies the key with everything below it to the new path, then deletes it.
void MoveKey(const CString& from, const CString& to) {
    KvScopedRegKey source;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, from, 0, KEY_READ, source.Receive()) != ERROR_SUCCESS) return;
    ::RegDeleteTreeA(HKEY_CURRENT_USER, to);
    KvScopedRegKey target;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, to, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          target.Receive(), nullptr) != ERROR_SUCCESS)
        return;
    const bool copied = ::RegCopyTreeA(source.Get(), nullptr, target.Get()) == ERROR_SUCCESS;
    // The old key goes only once nothing holds it open.
    source.Reset();
    target.Reset();
    if (copied) ::RegDeleteTreeA(HKEY_CURRENT_USER, from);
}

void MoveRunOnceValue(const CString& from, const CString& to) {
    KvScopedRegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunOnceKey, 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS) return;
    char command[2048];
    DWORD size = sizeof command;
    DWORD type = 0;
    if (::RegQueryValueExA(key.Get(), from, nullptr, &type, reinterpret_cast<BYTE*>(command), &size) == ERROR_SUCCESS &&
        ::RegSetValueExA(key.Get(), to, 0, type, reinterpret_cast<BYTE*>(command), size) == ERROR_SUCCESS)
        ::RegDeleteValueA(key.Get(), from);
}

void DeleteRecentShortcut(const CString& name) {
    const CString recent = Aps_Entry_Folders::RecentFolder();
    if (!recent.IsEmpty()) DeleteFileIfPresent(recent + "\\" + name + ".lnk");
}

}  // namespace

void Aps_Kestravon_Entry::removeEntryData() {
    const CString name = m_data.name;
    if (!Aps_IsPathSafeEntryName(name)) return;
    for (const CString& key : KeysOf(GetBaseKey(), name)) Step([&] { ::RegDeleteTreeA(HKEY_CURRENT_USER, key); });
    for (const CString& file : FilesOf(name)) Step([&] { DeleteFileIfPresent(file); });
    Step([&] { Osc_DeleteRunOnce(name); });
    Step([&] { DeleteRecentShortcut(name); });
}

void Aps_Kestravon_Entry::moveEntryData(const CString& newName) {
    const CString name = m_data.name;
    // A change of case names the same keys and files.
    if (!Aps_IsPathSafeEntryName(name) || !Aps_IsPathSafeEntryName(newName) || name.CompareNoCase(newName) == 0) return;
    const std::vector<CString> from = KeysOf(GetBaseKey(), name), to = KeysOf(GetBaseKey(), newName);
    for (size_t i = 0; i < from.size(); ++i) Step([&] { MoveKey(from[i], to[i]); });
    const std::vector<CString> files = FilesOf(name), renamed = FilesOf(newName);
    for (size_t i = 0; i < files.size(); ++i)
        Step([&] {
            if (IsFile(files[i])) ::MoveFileExA(files[i], renamed[i], MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
        });
    Step([&] { MoveRunOnceValue(name, newName); });
    Step([&] { DeleteRecentShortcut(name); });
}
