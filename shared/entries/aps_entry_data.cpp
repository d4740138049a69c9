// What belongs to an entry outside its own record, and its removal once the entry is gone.
// Every piece lies under a name made from the entry's: a table qualified by it, a file named
// with it, a key or value named by it. A name no path may be built from (an empty one would
// name a whole table) removes nothing.
#include "entries/aps_kestravon_entry.h"

#include <windows.h>

#include "classes/exc_base.h"
#include "classes/filfixif.h"
#include "classes/osc_platform.h"
#include "classes/win32/filfixco.h"
#include "classes/win32/osc_sys.h"
#include "entries/aps_entry_folders.h"
#include "entries/aps_entry_name.h"
#include "settings/aps_cover_note.h"

namespace {

// The send queue's file: the fixed-length store's file of the queued-file records ("SndQ").
class Send_Queue_File : public Fil_Fixed_Len_Interface {
public:
    static constexpr int kRecordLength = 300;
    int GetRecordLength() const override { return kRecordLength; }
    CString GetBaseName() const override { return "SndQ"; }
};

// Runs one step of the removal; a step that fails is logged and the others still run (the
// entry is gone already: what is left behind is only unused).
template <class F>
void Step(F step) {
    try {
        step();
    } catch (CException* e) {
        EXC_END(e);
    }
}

template <class Table>
void RemoveFirstRecord(const CString& entryName) {
    Table table;
    table.SetQualifier(entryName);
    if (table.GetCount() == 0) return;
    table.GetFirst();
    table.RemoveCurrent();
}

void DeleteFileIfPresent(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
    Osc_ShellDeleteFile(path, false);
}

void DeleteKeyTree(const CString& path) { ::RegDeleteTreeA(HKEY_CURRENT_USER, path); }

}  // namespace

void Aps_Kestravon_Entry::removeEntryData() {
    const CString name = m_data.name;
    if (!Aps_IsPathSafeEntryName(name)) return;
    // 1. The settings records.
    Step([&] { RemoveFirstRecord<Aps_Connect_Settings_Container>(name); });
    Step([&] { RemoveFirstRecord<Aps_Xfer_Settings_Container>(name); });
    Step([&] { RemoveFirstRecord<Aps_Instant_Delivery_Container>(name); });
    Step([&] { RemoveFirstRecord<Aps_Security_Container>(name); });
    // 2. The send queue and the pending cover note, files of their own.
    Step([&] {
        Send_Queue_File queue;
        DeleteFileIfPresent(Fil_Fixed_Len_Container::MakePath(queue, name));
    });
    Step([&] {
        Aps_Cover_Note note;
        DeleteFileIfPresent(Fil_Fixed_Len_Container::MakePath(note, name));
    });
    // 3. The chat, window-placement and explorer-bar settings: one record each in a table of the
    // entry's own, which goes with it.
    const CString base = GetBaseKey();
    for (const char* table : {"\\Chat Settings\\", "\\Window Data\\", "\\Explorer Bar Settings\\"})
        Step([&] { DeleteKeyTree(base + table + name); });
    // 4. Stored task requests, the explorer bar's list settings, the restart at the next log-on.
    Step([&] { DeleteKeyTree(base + "\\Tasks\\" + name); });
    Step([&] { DeleteKeyTree(base + "\\Desktop Configuration\\" + name + " Gui_Explorer_Drive ListCtrl Settings"); });
    Step([&] { DeleteKeyTree(base + "\\Desktop Configuration\\" + name + " Gui_Explorer_File ListCtrl Settings"); });
    Step([&] { Osc_DeleteRunOnce(name); });
    // 5. The shortcut of the entry's recent use.
    Step([&] {
        const CString recent = Aps_Entry_Folders::RecentFolder();
        if (!recent.IsEmpty()) DeleteFileIfPresent(recent + "\\" + name + ".lnk");
    });
}
