// The program's prototype registration: every area that defines requests, commands, records
// made by name or conversation states registers them here, once, while the program starts (an
// explicit call, not static initialisers, so nothing depends on which objects the linker
// pulled in), after the class library's.
#pragma once

// Registers every prototype of the program; later calls do nothing.
void Kv_RegisterProgramPrototypes();
