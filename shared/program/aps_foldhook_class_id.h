// The class id of the shell extension "Foldhook" (the object Explorer loads for entry files),
// in registry form. The program registers it at every start; the shell extension answers to it.
#pragma once

constexpr const char* Aps_Foldhook_Class_Id = "{6F3A1C52-8B4E-4D7A-9C21-5E0B7A43D915}";
// The shell extension's file in the program's folder.
constexpr const char* Aps_Foldhook_File_Name = "kvfoldhk.Dll";
