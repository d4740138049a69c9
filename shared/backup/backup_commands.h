// The phonebook's Backup and Restore commands, plain command objects that run on the thread of
// the window that issues them (the phonebook, the shell extension's windows):
//
//   40094 Cmd_Kestravon_Backup   asks where to save ("Save Backup As") and writes every entry
//                                with its settings there (backup_file.h)
//   40095 Cmd_Kestravon_Restore  asks for a backup ("Restore from Backup") and restores it: a
//                                file of another kind says "Invalid Kestravon backup file.", a
//                                damaged one says so; either changes nothing. After a restore
//                                the thread's main window is told to refresh its entry list
//                                (40011), and the user hears which entries came without the
//                                password (it was protected on another PC or for another user).
//
// Failures of the files and stores pass to the command processor, which shows them.
#pragma once

#include <afxwin.h>

#include "classes/base/osc_hook.h"
#include "classes/gui/gui_command.h"

enum class Backup_Dialog {
    SaveAs,       // the backup's file, made or replaced
    OpenExisting  // the file to restore, which must exist
};

// Asks the user for the path of the file; false when the user cancelled. The program's file
// dialogs (Backup_ChoosePathWithFileDialog), which Backup_RegisterCommands installs; tests
// answer for the user.
using Backup_Path_Chooser = bool (*)(Backup_Dialog dialog, CString& path);
Osc_Hook<Backup_Path_Chooser>& Backup_PathChooserHook();
bool Backup_ChoosePathWithFileDialog(Backup_Dialog dialog, CString& path);

class Cmd_Kestravon_Backup : public Gui_Command {
public:
    static constexpr UINT kId = 40094;
    Gui_Command* clone(bool) const override { return new Cmd_Kestravon_Backup; }
    void execute() override;
};

class Cmd_Kestravon_Restore : public Gui_Command {
public:
    static constexpr UINT kId = 40095;
    Gui_Command* clone(bool) const override { return new Cmd_Kestravon_Restore; }
    void execute() override;
};

// Registers both commands under their ids and installs the file dialogs (once per process).
void Backup_RegisterCommands();
