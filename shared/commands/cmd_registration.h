// Registers the entry and program commands under their ids, as the program and the shell
// extension do while they start: the entry commands in the table of contained commands, the
// others in the tables of plain and window commands. Later calls do nothing.
#pragma once

void Commands_Register();
