// The commands are registered under their ids, and registering installs the program's file
// dialogs, which the other tests answer for.
#include <gtest/gtest.h>

#include "backup/backup_commands.h"

TEST(BackupRegistration, BothCommandsUnderTheirIdsWithTheFileDialogs) {
    Backup_RegisterCommands();
    Gui_Command* backup = Gui_Command_Table::Find(40094, false);
    Gui_Command* restore = Gui_Command_Table::Find(40095, false);
    EXPECT_NE(nullptr, dynamic_cast<Cmd_Kestravon_Backup*>(backup));
    EXPECT_NE(nullptr, dynamic_cast<Cmd_Kestravon_Restore*>(restore));
    EXPECT_EQ(&Backup_ChoosePathWithFileDialog, Backup_PathChooserHook().Get());
}
