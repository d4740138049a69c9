/*
 * Takes the program's file name from the string table, or the built-in constant when that string
 * is missing or empty.
 */
#include "commands/cmd_main_program.h"

#include "commands/cmd_ids.h"
#include "program/aps_system_configuration.h"

CString Cmd_MainProgramFileName() {
    CString name;
    if (!name.LoadString(IDS_CMD_PROGRAM_FILE) || name.IsEmpty()) name = Aps_KV_System_Configuration::kProgramFileName;
    return name;
}
