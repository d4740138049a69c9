// The file-system calls the portable classes ask for (classes/base/osc_platform.h).
#include <shellapi.h>
#include <windows.h>

#include <cstring>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_platform.h"
#include "classes/win32/platform/osc_last_error.h"
#include "classes/win32/platform/osc_path_buffer.h"
#include "kv_scoped_handle.h"

namespace {

// A time the file system keeps in universal time, as the local date and time.
COleDateTime LocalDate(const FILETIME& universal) {
    FILETIME local;
    // A time that cannot be converted is used as it came rather than dropped.
    if (!FileTimeToLocalFileTime(&universal, &local)) return COleDateTime(universal);
    return COleDateTime(local);
}

}  // namespace

BOOL Osc_CreateDirectory(const char* path, LPSECURITY_ATTRIBUTES security) {
    // A directory that already exists counts as a failure too, and missing parent directories are
    // not created. TRUE is the only value returned.
    if (!CreateDirectoryA(path, security)) OSC_THROW_LAST_ERROR();
    return TRUE;
}

int Osc_ShellDeleteFile(const char* path, bool toRecycleBin) {
    // A null path counts as an empty one and is refused with it.
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0)
        EXC_THROW(new Exc_Bad_Parameter("", "Osc_ShellDeleteFile", "path", "No path given: nothing to delete"));
    if (length >= static_cast<size_t>(MAX_PATH))
        EXC_THROW(new Exc_Bad_Parameter("", "Osc_ShellDeleteFile", "path",
                                        "Path too long to delete: it would have to be shortened"));
    // The shell takes a list of names, each ended by a NUL, the list by a second one.
    char names[MAX_PATH + 1] = {};
    // Only the characters are copied, and the zeroed array supplies both NULs. The longest path
    // let through has 259 characters and leaves bytes 259 and 260 zero.
    std::memcpy(names, path, length);

    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = GetDesktopWindow();
    operation.wFunc = FO_DELETE;
    operation.pFrom = names;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    // Without this flag the file is deleted for good instead of going to the recycle bin.
    if (toRecycleBin) operation.fFlags |= FOF_ALLOWUNDO;
    // The shell can report an abort through the flag while returning 0, so both are checked. Its
    // return codes are not regular Win32 error codes, so the exception is thrown without one.
    if (SHFileOperationA(&operation) != 0 || operation.fAnyOperationsAborted) EXC_THROW(new Exc_Bad_System_Call);
    return 0;
}

CString Osc_GetCurrentDirectory() {
    // This call takes the size before the buffer, hence the swap. It returns the length without
    // the NUL, or the size needed when the buffer is too small, as Osc_FillPath expects.
    return Osc_FillPath([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); });
}

bool Osc_GetFileAttributes(const char* path, DWORD& attributes) {
    const DWORD found = GetFileAttributesA(path);
    // The caller's attributes stay untouched when the path cannot be read.
    if (found == INVALID_FILE_ATTRIBUTES) return false;
    attributes = found;
    return true;
}

void Osc_GetShortPathName(const char* path, CString& shortPath) {
    // The system shortens only paths that exist; for others Osc_FillPath throws and shortPath
    // keeps its old value.
    shortPath = Osc_FillPath([path](char* buffer, DWORD size) { return GetShortPathNameA(path, buffer, size); });
}

// A path ending in a backslash, such as a drive's root, is not found, because FindFirstFile does
// not accept one.
bool Osc_FindFile(const char* path, Osc_Found_File& found) {
    WIN32_FIND_DATAA data;
    // Only the entry of the path itself is wanted: the search ends at once.
    if (!KvScopedFind(FindFirstFileA(path, &data))) return false;
    found.attributes = data.dwFileAttributes;
    // The low half goes first: 5368709120 bytes arrive as low 1073741824 and high 1.
    found.size.Set(data.nFileSizeLow, data.nFileSizeHigh);
    found.created = LocalDate(data.ftCreationTime);
    found.modified = LocalDate(data.ftLastWriteTime);
    found.accessed = LocalDate(data.ftLastAccessTime);
    return true;
}

void Osc_GetVolumeInformation(const char* root, CString& label, DWORD& serialNumber, DWORD& maxComponentLength,
                              DWORD& fileSystemFlags, CString& fileSystemName) {
    char labelBuffer[MAX_PATH + 1] = {};
    char nameBuffer[MAX_PATH + 1] = {};
    if (!GetVolumeInformationA(root, labelBuffer, sizeof labelBuffer, &serialNumber, &maxComponentLength,
                               &fileSystemFlags, nameBuffer, sizeof nameBuffer))
        OSC_THROW_LAST_ERROR();
    // Reached only on success, so a failure leaves both texts unchanged.
    label = labelBuffer;
    fileSystemName = nameBuffer;
}

bool Osc_GetDiskFreeSpace(const char* root, Gfc_uInt64& totalBytes, Gfc_uInt64& freeBytes) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
        // On failure both sizes become zero, so no earlier values remain in them.
        totalBytes = 0ULL;
        freeBytes = 0ULL;
        return false;
    }
    // Widened before multiplying, which keeps the products below in 64 bits. With 64 sectors of
    // 512 bytes a cluster has 32768 bytes, and 200000 of them make 6553600000, more than 32 bits
    // hold.
    const unsigned long long bytesPerCluster = static_cast<unsigned long long>(sectorsPerCluster) * bytesPerSector;
    totalBytes = bytesPerCluster * totalClusters;
    freeBytes = bytesPerCluster * freeClusters;
    return true;
}
