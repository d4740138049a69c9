// The folders in which the entry table keeps entry files (".kvl"), each a folder of the
// shell's plus a name of the program's:
//   desktop entries folder      the desktop directory + "\Kestravon Entries"
//   send-to entries folder      the SendTo folder + "\Kestravon Sites"
//   Start-menu folder           the Start menu + "\Programs\Kestravon"
//   Start-menu entries folder   the Start menu + "\Programs\Kestravon\Kestravon Entries"
// and the desktop directory itself (only entry files the user put there are touched), and the
// Recent folder that holds the shortcuts of an entry's recent use.
//
// The shell gives the special folders' paths. A test gives them from a source of its own
// (SetSpecialFolderSource), so that entry files land in a folder of the test's.
#pragma once

#include <afx.h>

#include "classes/base/osc_hook.h"

class Aps_Entry_Folders {
public:
    // The shell folder ids used here.
    enum Special_Folder { Desktop_Directory_Folder = 16, SendTo_Folder = 9, Start_Menu_Folder = 11, Recent_Folder = 8 };
    // A special folder's path, or empty when there is none.
    using Special_Folder_Source = CString (*)(int folder);

    // Null restores the shell as the source; returns the source it replaces.
    static Special_Folder_Source SetSpecialFolderSource(Special_Folder_Source source);
    static Osc_Hook<Special_Folder_Source>& SpecialFolderSourceHook();
    // The special folder's path (no trailing backslash); empty when the shell has none.
    static CString SpecialFolder(int folder);

    static CString DesktopDirectory() { return SpecialFolder(Desktop_Directory_Folder); }
    static CString DesktopEntriesFolder();
    static CString SendToEntriesFolder();
    static CString StartMenuFolder();
    static CString StartMenuEntriesFolder();
    static CString RecentFolder() { return SpecialFolder(Recent_Folder); }

    // The three folders that get an entry file for every entry, in the order they are made.
    static constexpr int kEntriesFolderCount = 3;
};
