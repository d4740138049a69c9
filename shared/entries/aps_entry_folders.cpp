/*
 * Builds the folders for entry files from a special folder's path and a fixed tail. Each lookup
 * goes through SpecialFolder, which prefers the hooked source over the shell, so setting one
 * source redirects all of these folders. An unknown special folder gives an empty path, which
 * Below passes on instead of adding the tail to nothing.
 */
#include "entries/aps_entry_folders.h"

#include "classes/base/exc_base.h"
#include "classes/win32/services/bse_shell_object.h"

namespace {

Osc_Hook<Aps_Entry_Folders::Special_Folder_Source> g_specialFolderSource;

// A CException from the shell lookup ends here and becomes an empty path, so callers test for
// emptiness.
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

Aps_Entry_Folders::Special_Folder_Source Aps_Entry_Folders::SetSpecialFolderSource(Special_Folder_Source source) {
    return g_specialFolderSource.Set(source);
}

Osc_Hook<Aps_Entry_Folders::Special_Folder_Source>& Aps_Entry_Folders::SpecialFolderSourceHook() {
    return g_specialFolderSource;
}

CString Aps_Entry_Folders::SpecialFolder(int folder) {
    // Read once, so the pointer tested is also the one called.
    const Special_Folder_Source source = g_specialFolderSource.Get();
    CString path = source ? source(folder) : FromShell(folder);
    if (path.GetLength() > 3) path.TrimRight('\\');  // "C:\" keeps its backslash
    return path;
}

CString Aps_Entry_Folders::DesktopEntriesFolder() { return Below(Desktop_Directory_Folder, "\\Kestravon Entries"); }

CString Aps_Entry_Folders::SendToEntriesFolder() { return Below(SendTo_Folder, "\\Kestravon Sites"); }

CString Aps_Entry_Folders::StartMenuFolder() { return Below(Start_Menu_Folder, "\\Programs\\Kestravon"); }

CString Aps_Entry_Folders::StartMenuEntriesFolder() { return Below(Start_Menu_Folder, "\\Programs\\Kestravon\\Kestravon Entries"); }
