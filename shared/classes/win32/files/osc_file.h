// Wrappers of the system's file calls. Each wrapper that can fail throws
// Exc_Bad_System_Call with the system's last error as primary error (and 0 as secondary)
// when the one call it wraps fails; the query-style ones (find, attributes, disk space,
// drive type) answer by their result instead. Also the name schemes that store a file
// without overwriting another, and the move through a temporary name. The wrappers that
// the portable classes call are declared in classes/base/osc_platform.h.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_platform.h"

// CreateFile without a template; never returns the invalid-handle value.
HANDLE Osc_CreateFile(const char* path, DWORD access, DWORD shareMode, DWORD creationDisposition,
                      DWORD flagsAndAttributes, LPSECURITY_ATTRIBUTES security);

// The invalid-handle value when nothing matches.
HANDLE Osc_FindFirstFile(const char* pattern, WIN32_FIND_DATAA& found);
bool Osc_FindNextFile(HANDLE search, WIN32_FIND_DATAA& found);

// The path itself when no file of that name exists; otherwise the first of name + "0" +
// extension, name + "1" + extension, ... that does not exist (a.txt: a0.txt, a1.txt, ...).
CString Osc_MakeUniqueFileName(const char* path);
// As Osc_MakeUniqueFileName, with the month, the day (today, local time) and a counter of at
// least three digits put between name and extension: on 5 March a.txt gives a0305000.txt,
// then a0305001.txt, ...
CString Osc_MakeDatedUniqueFileName(const char* path);
// The same, under the name the program's delivery code uses.
inline CString Osc_MakeDatedFileName(const char* path) { return Osc_MakeDatedUniqueFileName(path); }
// drive + directory + name + extension, nothing put between them.
CString Osc_MakePath(const char* drive, const char* directory, const char* name, const char* extension);
// Splits as the C run-time does (Fil_SplitPath), without cutting any part short.
void Osc_SplitPath(const char* path, CString& drive, CString& directory, CString& name, CString& extension);

// Moves a file through a temporary name in the source's folder (see osc_file_move.h for the
// steps). When a step fails, what was done is undone so that the file is back under its own
// name, whole, and Exc_Bad_System_Call is thrown with the step's error; only when the undoing
// fails as well does the error carry the undoing's error as secondary error.
void Osc_MoveFile(const char* source, const char* destination);
// The same, under the name the program's delivery code uses.
inline void Osc_RenameFile(const char* source, const char* destination) { Osc_MoveFile(source, destination); }

// 1 no root folder, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk, 0 anything else.
int Osc_GetDriveType(const char* root);
void Osc_SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
FILETIME Osc_LocalFileTimeToFileTime(const FILETIME& local);
// The full path; the name part (after the last separator) goes to filePart when given.
CString Osc_GetFullPathName(const char* path, CString* filePart = nullptr);
// Makes an empty file of a new name in the folder and returns the number used.
UINT Osc_GetTempFileName(const char* directory, const char* prefix, UINT unique, CString& name);
