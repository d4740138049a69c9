// What the portable classes ask of the operating system. The portable part sees only these
// declarations, never classes/win32/; the Win32-bound part defines them (osc_sys.cpp,
// osc_file.cpp, fil_file.cpp), and every program links both parts.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"

struct Fil_File_Status;

// The system's text for a Win32 error code, as the system gives it (with its line end), or
// "Unknown System Error" when the system has none.
CString Osc_GetSystemErrorText(DWORD errorCode);

// --- Files and folders (see classes/win32/files/osc_file.h for the other wrappers) ---
// Creates one folder level; returns nonzero.
BOOL Osc_CreateDirectory(const char* path, LPSECURITY_ATTRIBUTES security);
// Deletes a file or folder (with its contents) through the shell, silently, to the recycle
// bin when asked. An empty path, or one of Fil_MaxPathLength characters or more, is refused
// with Exc_Bad_Parameter before anything is deleted: a shortened path could name another
// file or folder. A failure of the shell throws Exc_Bad_System_Call without error codes.
int Osc_ShellDeleteFile(const char* path, bool toRecycleBin);
CString Osc_GetCurrentDirectory();
// True when the attributes could be read.
bool Osc_GetFileAttributes(const char* path, DWORD& attributes);
void Osc_GetShortPathName(const char* path, CString& shortPath);
// What the file system tells about the file or folder; false when it cannot be found
// (Fil_File::GetStatus).
bool Osc_GetFileStatus(const CString& path, Fil_File_Status& status);

// --- Volumes ---
void Osc_GetVolumeInformation(const char* root, CString& label, DWORD& serialNumber, DWORD& maxComponentLength,
                              DWORD& fileSystemFlags, CString& fileSystemName);
// Total and free bytes of the volume; both 0 and false when the system cannot tell.
bool Osc_GetDiskFreeSpace(const char* root, Gfc_uInt64& totalBytes, Gfc_uInt64& freeBytes);
