/*
 * Runs the backup and restore commands from the user's choice of a path to the closing message. A
 * backup builds its text in memory and then writes it to the file; a restore reads the file into
 * memory, hands the text to Backup_RestoreText and turns the outcome into a message box or a
 * refresh. The path comes through a process-wide hook, so Backup_RegisterCommands, or another
 * caller that sets the hook, must run before either command executes.
 */
#include "backup/backup_commands.h"

#include <afxdlgs.h>

#include <mutex>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "backup/backup_ids.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/gui/gui_string_ids.h"
#include "classes/win32/gui/dialogs/gui_file_dialog.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"

namespace {

Osc_Hook<Backup_Path_Chooser> g_pathChooser;

CString LoadText(UINT id) {
    CString text;
    if (!text.LoadString(id)) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    return text;
}

bool ChoosePath(Backup_Dialog dialog, CString& path) {
    const Backup_Path_Chooser choose = g_pathChooser.Get();
    // An empty hook throws instead of returning false, which the commands would take for a
    // cancelled dialog and end silently.
    if (!choose)
        EXC_THROW(new Exc_Bad_Data("Backup", "No file dialogs: the backup commands were not registered."));
    return choose(dialog, path);
}

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

void Tell(const Gui_Message_Box& box) { box.show(MainWindow()); }

CString ApplicationName() {
    LPCTSTR name = AfxGetAppName();
    return name ? CString(name) : CString();
}

// The file made or replaced with the text; a file that could not be written whole is deleted,
// so no half backup is left that a restore would refuse.
void WriteWholeFile(const CString& path, const std::string& text) {
    // Opened outside the try block, so a failed open throws without reaching the delete below, and
    // a file that could not be opened is left alone.
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
    try {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (CException*) {
        // Abort closes the handle without throwing. The file was opened for exclusive use, so it
        // must be closed before it can be deleted.
        file.Abort();
        ::DeleteFileA(path);
        throw;
    }
}

// The whole file, when it is no longer than a backup can be; false for a longer one.
bool ReadWholeFile(const CString& path, std::string& text) {
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    const ULONGLONG length = file.GetLength();
    if (length > Backup_Max_File_Bytes) return false;
    text.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < text.size()) {
        // A read may give fewer bytes than asked, so the loop continues from done until the text
        // is full or a read gives 0.
        const UINT read = file.Read(&text[done], static_cast<UINT>(text.size() - done));
        if (read == 0) break;
        done += read;
    }
    // Cuts off the unfilled tail if the file ended before the length measured at the start.
    text.resize(done);
    return true;
}

CString NameList(const std::vector<CString>& names) {
    CString list;
    for (const CString& name : names) list += name + "\n";
    return list;
}

}  // namespace

Osc_Hook<Backup_Path_Chooser>& Backup_PathChooserHook() { return g_pathChooser; }

bool Backup_ChoosePathWithFileDialog(Backup_Dialog dialog, CString& path) {
    CWnd* owner = AfxGetMainWnd();
    if (dialog == Backup_Dialog::SaveAs) {
        Gui_File_Save_Dialog box(IDS_GUI_ALL_FILES_FILTER, IDS_BACKUP_SAVE_TITLE, owner);
        if (box.DoModal() != IDOK) return false;
        path = box.getPath();
    } else {
        Gui_File_Select_Dialog box(IDS_GUI_ALL_FILES_FILTER, IDS_BACKUP_RESTORE_TITLE, owner);
        box.addFlags(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
        if (box.DoModal() != IDOK) return false;
        path = box.getPath();
    }
    return !path.IsEmpty();
}

void Cmd_Kestravon_Backup::execute() {
    CString path;
    if (!ChoosePath(Backup_Dialog::SaveAs, path)) return;
    // The whole text is built before WriteWholeFile opens the path, so a failure while building it
    // leaves an existing file there untouched.
    WriteWholeFile(path, Backup_WriteText(LoadText(IDS_BACKUP_HEADER)));
}

void Cmd_Kestravon_Restore::execute() {
    CString path;
    if (!ChoosePath(Backup_Dialog::OpenExisting, path)) return;
    std::string text;
    Backup_Restore_Result result;
    // A file over the size limit skips the restore, and result keeps its initial NotABackup
    // outcome, so the user gets that message.
    if (ReadWholeFile(path, text)) result = Backup_RestoreText(text, LoadText(IDS_BACKUP_HEADER));
    switch (result.outcome) {
    case Backup_Restore_Outcome::NotABackup:
        Tell(Gui_Message_Box(IDS_BACKUP_NOT_A_BACKUP, 0, MB_OK | MB_ICONSTOP));
        return;
    case Backup_Restore_Outcome::Damaged:
        Tell(Gui_Message_Box(IDS_BACKUP_DAMAGED, 0, MB_OK | MB_ICONSTOP));
        return;
    case Backup_Restore_Outcome::Restored:
        break;
    }
    // Posted, not sent, so the command goes on to the password message without waiting for the
    // refresh.
    if (HWND main = MainWindow()) ::PostMessageA(main, WM_COMMAND, ID_KESTRAVON_REFRESH_ENTRIES, 0);
    if (!result.entriesWithoutPassword.empty()) {
        CString text;
        text.Format(LoadText(IDS_BACKUP_PASSWORDS_LOST), static_cast<const char*>(NameList(result.entriesWithoutPassword)));
        Tell(Gui_Message_Box(text, ApplicationName(), MB_OK | MB_ICONEXCLAMATION));
    }
}

void Backup_RegisterCommands() {
    static std::once_flag once;
    // Later calls do nothing, so a chooser put in the hook after the first registration is not
    // overwritten.
    std::call_once(once, [] {
        g_pathChooser.Set(&Backup_ChoosePathWithFileDialog);
        Gui_Command_Table::Register(Cmd_Kestravon_Backup::kId, new Cmd_Kestravon_Backup);
        Gui_Command_Table::Register(Cmd_Kestravon_Restore::kId, new Cmd_Kestravon_Restore);
    });
}
