// What a test of the shell extension may put in place of the user and of the program, inside
// the loaded DLL (which has its own copy of every seam): KvFoldhookSeam, exported by name.
// Each member left null restores the real behaviour (a real box, the real program start, the
// real sheet).
#pragma once

#include <windows.h>

struct Fh_Test_Seam {
    // Answers a box instead of the user: its text and type; the button pressed.
    int(WINAPI* messageBox)(const char* text, UINT type);
    // Takes the program's start: its file name and its arguments; FALSE when it could not start.
    BOOL(WINAPI* startProgram)(const char* programFileName, const char* arguments);
    // Answers the entry's sheet: the entry's name and dialog mode; writes the name the user
    // typed (at most nameSize characters with the zero) and returns IDOK or IDCANCEL.
    INT_PTR(WINAPI* entrySheet)(const char* entryName, int dialogMode, char* newName, int nameSize);
};

typedef void(WINAPI* Fh_Set_Test_Seam)(const Fh_Test_Seam* seam);
