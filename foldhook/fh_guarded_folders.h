// The folders the program keeps entry files in, which the copy hook guards: renaming or
// moving one is refused, deleting one asks the user first (each folder with its own question),
// copying one is allowed. A path names a guarded folder as the file system sees it: made full
// and compared without regard to letter case.
#pragma once

#include <windows.h>

#include <afx.h>

struct Fh_Guarded_Folder {
    CString path;
    const char* name;   // the folder's name below its special folder, with its leading backslash
    UINT question;      // the string asked before it is deleted
};

// The desktop entries folder, the SendTo entries folder and the Start-menu entries folder,
// in that order.
void Fh_GuardedFolders(Fh_Guarded_Folder (&folders)[3]);
// The copy hook's answer (IDYES, IDNO, IDCANCEL) for the operation on the source path; the
// question before a delete goes through AfxMessageBox.
UINT Fh_CopyHookAnswer(UINT operation, const CString& source);
