/*
 * Decides what the shell may do to a folder that holds entry files. CopyCallback passes the
 * operation and the source path here; the folder table is built anew for each call, and the first
 * path that matches decides.
 */
#include "fh_guarded_folders.h"

#include <afxwin.h>
#include <shellapi.h>

#include "entries/aps_entry_folders.h"
#include "fh_menu_texts.h"
#include "fh_resource.h"
#include "fh_shell_files.h"

void Fh_GuardedFolders(Fh_Guarded_Folder (&folders)[3]) {
    folders[0] = {Aps_Entry_Folders::DesktopEntriesFolder(), "\\Kestravon Entries", IDS_FH_DELETE_DESKTOP_FOLDER};
    folders[1] = {Aps_Entry_Folders::SendToEntriesFolder(), "\\Kestravon Sites", IDS_FH_DELETE_SENDTO_FOLDER};
    folders[2] = {Aps_Entry_Folders::StartMenuEntriesFolder(), "\\Programs\\Kestravon\\Kestravon Entries",
                  IDS_FH_DELETE_START_MENU_FOLDER};
}

UINT Fh_CopyHookAnswer(UINT operation, const CString& source) {
    Fh_Guarded_Folder folders[3];
    Fh_GuardedFolders(folders);
    for (const Fh_Guarded_Folder& folder : folders) {
        if (!Fh_SameFileSystemPath(source, folder.path)) continue;
        switch (operation) {
        case FO_MOVE:
        case FO_RENAME:
            // For a copy hook, IDNO refuses this folder only, where IDCANCEL would also stop the
            // rest of the operation.
            return IDNO;
        case FO_DELETE: {
            const CString question = Fh_FormatString(folder.question, folder.name);
            // The button the user chooses becomes the hook's answer unchanged.
            return static_cast<UINT>(AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION));
        }
        default:
            return IDYES;
        }
    }
    return IDYES;
}
