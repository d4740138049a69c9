// The registration that makes Explorer load the shell extension for entry files and open an
// entry file with the program: the ".kvl" file type, its icon, open and new commands, the
// extension's class, its handlers, and its approval. Rewritten at every start (nothing is
// checked first), so a moved program registers its new folder.
#pragma once

#include <windows.h>

#include <afx.h>

#include <vector>

// One value written: under root\key, the value name (empty: the key's default) and its text.
struct Kv_Registration_Row {
    HKEY root;
    CString key;
    CString valueName;
    CString data;
};

// The rows in the order they are written, for the program at programPath (its short 8.3 form
// is programShortPath).
std::vector<Kv_Registration_Row> Kv_FoldhookRows(const CString& programPath, const CString& programShortPath);

// Writes the rows for the running program. A row that cannot be written is recorded in the
// exception log and the rest are still written. The number of rows that failed.
int RegisterFoldhook();
