/*
 * Passes file requests straight to Win32 and turns failures into exceptions where the caller could
 * not go on. The last error is read directly after the failed call, before another system call can
 * replace it, while the search and drive queries report through their return values.
 */
#include "classes/win32/files/osc_file.h"

#include "classes/files/fil_split.h"
#include "classes/win32/platform/osc_last_error.h"
#include "classes/win32/platform/osc_path_buffer.h"

HANDLE Osc_CreateFile(const char* path, DWORD access, DWORD shareMode, DWORD creationDisposition,
                      DWORD flagsAndAttributes, LPSECURITY_ATTRIBUTES security) {
    HANDLE file = CreateFileA(path, access, shareMode, security, creationDisposition, flagsAndAttributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) OSC_THROW_LAST_ERROR();
    return file;
}

HANDLE Osc_FindFirstFile(const char* pattern, WIN32_FIND_DATAA& found) { return FindFirstFileA(pattern, &found); }

bool Osc_FindNextFile(HANDLE search, WIN32_FIND_DATAA& found) { return FindNextFileA(search, &found) != FALSE; }

int Osc_GetDriveType(const char* root) {
    const UINT type = GetDriveTypeA(root);
    switch (type) {
    case DRIVE_NO_ROOT_DIR:
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return static_cast<int>(type);
    // DRIVE_UNKNOWN is itself 0, so it shares this answer with values not listed above.
    default:
        return 0;
    }
}

void Osc_SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    if (!SetFileTime(file, creation, lastAccess, lastWrite)) OSC_THROW_LAST_ERROR();
}

FILETIME Osc_LocalFileTimeToFileTime(const FILETIME& local) {
    FILETIME universal;
    if (!LocalFileTimeToFileTime(&local, &universal)) OSC_THROW_LAST_ERROR();
    return universal;
}

CString Osc_GetFullPathName(const char* path, CString* filePart) {
    const CString full =
        Osc_FillPath([path](char* buffer, DWORD size) { return GetFullPathNameA(path, size, buffer, nullptr); });
    // For C:\dir\a.txt the last separator is at index 6, so the name starts at 7. A path that ends
    // in a separator gives an empty name.
    if (filePart) {
        *filePart = full.Mid(Fil_LastSeparator(full) + 1);
    }
    return full;
}

UINT Osc_GetTempFileName(const char* directory, const char* prefix, UINT unique, CString& name) {
    char buffer[MAX_PATH] = {};
    // With unique 0 the system picks a number and creates the file. With another value it only
    // builds the name, without checking whether such a file exists.
    const UINT number = GetTempFileNameA(directory, prefix, unique, buffer);
    if (number == 0) OSC_THROW_LAST_ERROR();
    // Set only on success, so a throw leaves the caller's string as it was.
    name = buffer;
    return number;
}

