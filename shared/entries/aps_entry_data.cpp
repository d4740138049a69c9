// What belongs to an entry outside its own record, and its removal once the entry is gone or its
// move when the entry is renamed. Every piece lies under a name made from the entry's: a table
// qualified by it (one record each), a file named with it, a key or value named by it. A name no
// path may be built from (an empty one would name a whole table) touches nothing. What others
// may have under the same name stays: the answering record beside an entry's connect record, a
// RunOnce value that is not the program's restart command for the entry, a Recent shortcut that
// does not lead to the entry's file.
#include "entries/aps_kestravon_entry.h"

#include <windows.h>

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/records/filfixif.h"
#include "classes/base/osc_platform.h"
#include "classes/win32/records/filfixco.h"
#include "classes/win32/services/bse_shell_link.h"
#include "classes/win32/services/osc_sys.h"
#include "classes/win32/tasks/deploy_task.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_entry_folders.h"
#include "entries/aps_entry_name.h"
#include "kv_scoped_handle.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_cover_note.h"

namespace {

// The send queue's file: the fixed-length store's file of the queued-file records ("SndQ").
class Send_Queue_File : public Fil_Fixed_Len_Interface {
public:
    static constexpr int kRecordLength = 300;
    int GetRecordLength() const override { return kRecordLength; }
    CString GetBaseName() const override { return "SndQ"; }
};

// The keys below HKEY_CURRENT_USER that belong to the entry of the name.
std::vector<CString> KeysOf(const CString& base, const CString& name, bool withConnect) {
    std::vector<CString> keys;
    // Its settings records, chat settings, window placements, explorer-bar place, pickup flags
    // and the figures of its last delivery: tables qualified by its name. The connect table
    // qualified by the answering record's qualifier holds that record too: the entry's record
    // there goes on its own (withConnect false).
    if (withConnect) keys.push_back(base + "\\Connect Settings Table\\" + name);
    for (const char* table : {"\\File Transfer Settings Table\\", "\\Delivery Settings\\",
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

// The program's restart value for the entry (its restart command with the old name) becomes the
// same command for the new name; a value of another program that has the name stays.
void MoveRunOnceValue(const CString& from, const CString& to) {
    CString program, entry;
    if (!Deploy_Task::ParseRestartCommand(Osc_GetRunOnce(from), program, entry)) return;
    if (entry.CompareNoCase(from) != 0) return;
    Osc_SetRunOnce(to, Deploy_Task::RestartCommand(program, to));
    Osc_DeleteRunOnce(from);
}

// The entry's records in the answering record's table: the ones with the calling-side flag set.
std::vector<Aps_Connect_Settings> TakeEntryConnections(const CString& name) {
    std::vector<Aps_Connect_Settings> taken;
    Aps_Connect_Settings_Container table;
    table.SetQualifier(name);
    for (int index = table.GetCount() - 1; index >= 0; --index) {
        const Aps_Connect_Settings* record = table.GetAt(index);
        if (!record || Aps_IsAnswerConnection(*record)) continue;
        taken.push_back(*record);
        table.RemoveCurrent();
    }
    return taken;
}

// Moves the entry's connect record when either name is the answering record's qualifier (then
// its key is not moved whole with the other tables).
void MoveEntryConnection(const CString& base, const CString& from, const CString& to) {
    const CString table = base + "\\Connect Settings Table\\";
    Aps_Connect_Settings moved;
    bool found = false;
    if (Aps_IsAnswerConnectionTable(from)) {
        const std::vector<Aps_Connect_Settings> taken = TakeEntryConnections(from);
        found = !taken.empty();
        if (found) moved = taken.back();
    } else {
        Aps_Connect_Settings_Container source;
        source.SetQualifier(from);
        found = Aps_LoadEntryConnection(source, moved);
        if (found) ::RegDeleteTreeA(HKEY_CURRENT_USER, table + from);
    }
    if (Aps_IsAnswerConnectionTable(to)) TakeEntryConnections(to);
    else ::RegDeleteTreeA(HKEY_CURRENT_USER, table + to);
    if (!found) return;
    Aps_Connect_Settings_Container target;
    target.SetQualifier(to);
    Aps_StoreEntryConnection(target, moved);
}

// The shortcut "<name>.lnk" the shell left in the Recent folder when the entry's file was
// opened: it goes only when it leads to the entry's file ("<name>.kvl"); a shortcut of the
// name to anything else (another program's document) stays.
void DeleteRecentShortcut(const CString& name) {
    const CString recent = Aps_Entry_Folders::RecentFolder();
    if (recent.IsEmpty()) return;
    const CString shortcut = recent + "\\" + name + ".lnk";
    if (!IsFile(shortcut)) return;
    CString target;
    {
        Bse_Shell_Link link;
        if (!link.load(shortcut) || !link.getPath(target)) return;
    }
    const int slash = target.ReverseFind('\\');
    if (slash < 0) return;
    if (target.CompareNoCase(Aps_Entry_File::PathIn(target.Left(slash), name)) == 0)
        Osc_ShellDeleteFile(shortcut, false);
}

}  // namespace

void Aps_Kestravon_Entry::removeEntryData() {
    const CString name = m_data.name;
    if (!Aps_IsPathSafeEntryName(name)) return;
    const bool sharesConnectTable = Aps_IsAnswerConnectionTable(name);
    for (const CString& key : KeysOf(GetBaseKey(), name, !sharesConnectTable))
        Step([&] { ::RegDeleteTreeA(HKEY_CURRENT_USER, key); });
    if (sharesConnectTable) Step([&] { TakeEntryConnections(name); });
    for (const CString& file : FilesOf(name)) Step([&] { DeleteFileIfPresent(file); });
    Step([&] { Deploy_Task::DeleteRestartValue(name); });
    Step([&] { DeleteRecentShortcut(name); });
}

void Aps_Kestravon_Entry::moveEntryData(const CString& newName) {
    const CString name = m_data.name;
    // A change of case names the same keys and files.
    if (!Aps_IsPathSafeEntryName(name) || !Aps_IsPathSafeEntryName(newName) || name.CompareNoCase(newName) == 0) return;
    const bool withConnect = !Aps_IsAnswerConnectionTable(name) && !Aps_IsAnswerConnectionTable(newName);
    const std::vector<CString> from = KeysOf(GetBaseKey(), name, withConnect),
                               to = KeysOf(GetBaseKey(), newName, withConnect);
    for (size_t i = 0; i < from.size(); ++i) Step([&] { MoveKey(from[i], to[i]); });
    if (!withConnect) Step([&] { MoveEntryConnection(GetBaseKey(), name, newName); });
    const std::vector<CString> files = FilesOf(name), renamed = FilesOf(newName);
    for (size_t i = 0; i < files.size(); ++i)
        Step([&] {
            if (IsFile(files[i])) ::MoveFileExA(files[i], renamed[i], MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
        });
    Step([&] { MoveRunOnceValue(name, newName); });
    Step([&] { DeleteRecentShortcut(name); });
}
