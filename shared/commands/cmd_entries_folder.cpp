/*
 * Opens the desktop's entries folder in the shell, asking for its path and testing it anew both
 * when enabling and when executing.
 */
#include "commands/cmd_entries_folder.h"

#include "classes/win32/services/osc_sys.h"
#include "entries/aps_entry_folders.h"

namespace {

bool IsFolder(const CString& path) {
    // An empty path is treated like one that does not exist.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

Gui_Command* Cmd_Entries_Folder::clone(bool withContents) const {
    return withContents ? new Cmd_Entries_Folder(*this) : new Cmd_Entries_Folder;
}

bool Cmd_Entries_Folder::isEnabled(CCmdUI* ui) {
    const bool enabled = IsFolder(Aps_Entry_Folders::DesktopEntriesFolder());
    if (ui) ui->Enable(enabled);
    return enabled;
}

void Cmd_Entries_Folder::execute() {
    const CString folder = Aps_Entry_Folders::DesktopEntriesFolder();
    // The folder may have gone since the item was enabled; then nothing happens.
    if (IsFolder(folder)) Osc_ShellExecute(folder, CString(), CString());
}
