// The program's start registers the phonebook's backup commands with the real file dialogs
// (the backup tests answer those dialogs through the same seam).
#include <gtest/gtest.h>

#include "backup/backup_commands.h"
#include "registration/kv_registration.h"

TEST(ProgramRegistration, TheBackupCommandsWithTheProgramsFileDialogs) {
    Kv_RegisterProgramPrototypes();
    EXPECT_NE(nullptr, dynamic_cast<Cmd_Kestravon_Backup*>(Gui_Command_Table::Find(40094, false)));
    EXPECT_NE(nullptr, dynamic_cast<Cmd_Kestravon_Restore*>(Gui_Command_Table::Find(40095, false)));
    EXPECT_EQ(&Backup_ChoosePathWithFileDialog, Backup_PathChooserHook().Get());
}
