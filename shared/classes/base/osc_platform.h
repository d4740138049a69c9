// What the portable classes ask of the operating system: the one seam between the two
// halves of the class library. The portable part sees only these declarations, never
// classes/win32/; the library classes/win32/platform/ answers them with the system's calls
// and depends on nothing but the portable base, so the portable part links on its own
// against it (or against a test's answers).
//
// Everything else the portable part needs of the Windows-bound part is handed to it: the
// names of threads (Exc_SetThreadNameSource), the stores of record tables
// (Frm_RegisterStore), the thread that runs a request on its own (Request_Thread_Starter).
#pragma once

#include <afxdisp.h>

#include <string>

#include "classes/base/gfc_uint64.h"

// The system's text for a Win32 error code, as the system gives it (with its line end), or
// "Unknown System Error" when the system has none.
CString Osc_GetSystemErrorText(DWORD errorCode);

// Enters the critical section only when no other thread holds it; true when it did
// (Osc_CriticalSection::TryLock).
bool Osc_TryEnterCriticalSection(CRITICAL_SECTION& section);

// --- Files and folders (see classes/win32/files/osc_file.h for the other wrappers) ---
// Creates one folder level; returns nonzero.
BOOL Osc_CreateDirectory(const char* path, LPSECURITY_ATTRIBUTES security);
// Deletes a file or folder (with its contents) through the shell, silently, to the recycle
// bin when asked. An empty path, or one of MAX_PATH characters or more, is refused with
// Exc_Bad_Parameter before anything is deleted: a shortened path could name another file or
// folder. A failure of the shell throws Exc_Bad_System_Call without error codes.
int Osc_ShellDeleteFile(const char* path, bool toRecycleBin);
CString Osc_GetCurrentDirectory();
// True when the attributes could be read.
bool Osc_GetFileAttributes(const char* path, DWORD& attributes);
void Osc_GetShortPathName(const char* path, CString& shortPath);

// What a search of the file system finds for one file or folder: the attribute bits as the
// system keeps them, the size, and the times as local date and time.
struct Osc_Found_File {
    DWORD attributes = 0;
    Gfc_uInt64 size;
    COleDateTime created;
    COleDateTime modified;  // the last write
    COleDateTime accessed;
};
// Searches for exactly the path (a file or a folder, no wild cards meant); false when the
// search finds nothing.
bool Osc_FindFile(const char* path, Osc_Found_File& found);

// A name in the ANSI code page as the system reads it when it opens a file of that name
// (its characters in UTF-16): one byte is another character in another code page. Bytes the
// code page cannot read are replaced, as the system replaces them.
std::wstring Osc_AnsiNameAsSystemReadsIt(const char* name, int length);

// --- Volumes ---
void Osc_GetVolumeInformation(const char* root, CString& label, DWORD& serialNumber, DWORD& maxComponentLength,
                              DWORD& fileSystemFlags, CString& fileSystemName);
// Total and free bytes of the volume; both 0 and false when the system cannot tell.
bool Osc_GetDiskFreeSpace(const char* root, Gfc_uInt64& totalBytes, Gfc_uInt64& freeBytes);
