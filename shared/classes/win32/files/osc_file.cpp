#include "classes/win32/files/osc_file.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_obj.h"
#include "classes/files/fil_split.h"
#include "classes/win32/base/osc_last_error.h"

namespace {

// Calls fill(buffer, size) -> length with a buffer of MAX_PATH and, when the call asks for
// more, once more with the size it asked for. 0 from the call is a failure.
template <class Fill>
CString FillPath(Fill fill) {
    std::vector<char> buffer(MAX_PATH);
    DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length >= buffer.size()) {  // it grew in between
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            length = 0;
        }
    }
    if (length == 0) OSC_THROW_LAST_ERROR();
    return CString(buffer.data(), static_cast<int>(length));
}

}  // namespace

BOOL Osc_CreateDirectory(const char* path, LPSECURITY_ATTRIBUTES security) {
    if (!CreateDirectoryA(path, security)) OSC_THROW_LAST_ERROR();
    return TRUE;
}

HANDLE Osc_CreateFile(const char* path, DWORD access, DWORD shareMode, DWORD creationDisposition,
                      DWORD flagsAndAttributes, LPSECURITY_ATTRIBUTES security) {
    HANDLE file = CreateFileA(path, access, shareMode, security, creationDisposition, flagsAndAttributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) OSC_THROW_LAST_ERROR();
    return file;
}

int Osc_ShellDeleteFile(const char* path, bool toRecycleBin) {
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0)
        EXC_THROW(new Exc_Bad_Parameter("", "Osc_ShellDeleteFile", "path", "No path given: nothing to delete"));
    if (length >= static_cast<size_t>(Fil_MaxPathLength))
        EXC_THROW(new Exc_Bad_Parameter("", "Osc_ShellDeleteFile", "path",
                                        "Path too long to delete: it would have to be shortened"));
    // The shell takes a list of names, each ended by a NUL, the list by a second one.
    char names[Fil_MaxPathLength + 1] = {};
    std::memcpy(names, path, length);

    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = GetDesktopWindow();
    operation.wFunc = FO_DELETE;
    operation.pFrom = names;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    if (toRecycleBin) operation.fFlags |= FOF_ALLOWUNDO;
    if (SHFileOperationA(&operation) != 0 || operation.fAnyOperationsAborted) EXC_THROW(new Exc_Bad_System_Call);
    return 0;
}

HANDLE Osc_FindFirstFile(const char* pattern, WIN32_FIND_DATAA& found) { return FindFirstFileA(pattern, &found); }

bool Osc_FindNextFile(HANDLE search, WIN32_FIND_DATAA& found) { return FindNextFileA(search, &found) != FALSE; }

bool Osc_FindClose(HANDLE search) { return FindClose(search) != FALSE; }

CString Osc_GetCurrentDirectory() {
    return FillPath([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); });
}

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
    default:
        return 0;
    }
}

bool Osc_GetFileAttributes(const char* path, DWORD& attributes) {
    const DWORD found = GetFileAttributesA(path);
    if (found == INVALID_FILE_ATTRIBUTES) return false;
    attributes = found;
    return true;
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
        FillPath([path](char* buffer, DWORD size) { return GetFullPathNameA(path, size, buffer, nullptr); });
    if (filePart) {
        *filePart = full.Mid(Fil_LastSeparator(full) + 1);
    }
    return full;
}

void Osc_GetShortPathName(const char* path, CString& shortPath) {
    shortPath = FillPath([path](char* buffer, DWORD size) { return GetShortPathNameA(path, buffer, size); });
}

UINT Osc_GetTempFileName(const char* directory, const char* prefix, UINT unique, CString& name) {
    char buffer[MAX_PATH] = {};
    const UINT number = GetTempFileNameA(directory, prefix, unique, buffer);
    if (number == 0) OSC_THROW_LAST_ERROR();
    name = buffer;
    return number;
}

void Osc_GetVolumeInformation(const char* root, CString& label, DWORD& serialNumber, DWORD& maxComponentLength,
                              DWORD& fileSystemFlags, CString& fileSystemName) {
    char labelBuffer[MAX_PATH + 1] = {};
    char nameBuffer[MAX_PATH + 1] = {};
    if (!GetVolumeInformationA(root, labelBuffer, sizeof labelBuffer, &serialNumber, &maxComponentLength,
                               &fileSystemFlags, nameBuffer, sizeof nameBuffer))
        OSC_THROW_LAST_ERROR();
    label = labelBuffer;
    fileSystemName = nameBuffer;
}

bool Osc_GetDiskFreeSpace(const char* root, Gfc_uInt64& totalBytes, Gfc_uInt64& freeBytes) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
        totalBytes = 0ULL;
        freeBytes = 0ULL;
        return false;
    }
    const unsigned long long bytesPerCluster = static_cast<unsigned long long>(sectorsPerCluster) * bytesPerSector;
    totalBytes = bytesPerCluster * totalClusters;
    freeBytes = bytesPerCluster * freeClusters;
    return true;
}
