// Bse_Folder_Browser: the shell's folder-selection dialog, opened on a chosen folder.
#pragma once

#include <afxwin.h>
#include <shlobj.h>

class Bse_Folder_Browser {
public:
    // The title is the string resource titleId (empty when the program has none).
    Bse_Folder_Browser(UINT titleId, CWnd* owner);
    Bse_Folder_Browser(const Bse_Folder_Browser&) = delete;
    Bse_Folder_Browser& operator=(const Bse_Folder_Browser&) = delete;

    // The folder the dialog opens on, kept as a full path.
    void setInitialFolder(const CString& path);
    // Shows the dialog. IDOK with the chosen folder's path; IDCANCEL (the text unchanged)
    // when the user cancels or chooses an item that has no path.
    int run(CString& chosen);

private:
    CString m_initialFolder;
    CWnd* m_pOwner;  // not owned; may be null
    CString m_title;
    UINT m_flags = BIF_RETURNONLYFSDIRS;  // only file-system folders can be chosen
};
