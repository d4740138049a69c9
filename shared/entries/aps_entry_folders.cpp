#include "entries/aps_entry_folders.h"

#include <atomic>

#include "classes/base/exc_base.h"
#include "classes/win32/services/bse_shell_object.h"

namespace {

std::atomic<Aps_Entry_Folders::Special_Folder_Source> g_source{nullptr};

CString FromShell(int folder) {
    try {
        return Bse_Shell_Object::GetSpecialFolderPath(folder);
    } catch (CException* e) {
        EXC_END(e);
        return CString();
    }
}

// The folder with a name of the program's added; empty when the folder is unknown.
CString Below(int folder, const char* names) {
    CString path = Aps_Entry_Folders::SpecialFolder(folder);
    return path.IsEmpty() ? path : path + names;
}

}  // namespace

void Aps_Entry_Folders::SetSpecialFolderSource(Special_Folder_Source source) { g_source = source; }

CString Aps_Entry_Folders::SpecialFolder(int folder) {
    Special_Folder_Source source = g_source;
    CString path = source ? source(folder) : FromShell(folder);
    if (path.GetLength() > 3) path.TrimRight('\\');  // "C:\" keeps its backslash
    return path;
}

CString Aps_Entry_Folders::DesktopEntriesFolder() { return Below(Desktop_Directory_Folder, "\\Kestravon Entries"); }

CString Aps_Entry_Folders::SendToEntriesFolder() { return Below(SendTo_Folder, "\\Kestravon Sites"); }

CString Aps_Entry_Folders::StartMenuFolder() { return Below(Start_Menu_Folder, "\\Programs\\Kestravon"); }

CString Aps_Entry_Folders::StartMenuEntriesFolder() { return Below(Start_Menu_Folder, "\\Programs\\Kestravon\\Kestravon Entries"); }
