// The name schemes that store a file without overwriting another, and path assembly.
#include "classes/win32/files/osc_file.h"

#include "classes/files/fil_split.h"

namespace {

bool FileExists(const char* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) != FALSE;
}

// The first of stem + insert(0) + extension, stem + insert(1) + extension, ... that names no file.
template <class Insert>
CString FirstFree(const char* path, Insert insert) {
    if (!FileExists(path)) return path;
    CString drive, directory, name, extension;
    Osc_SplitPath(path, drive, directory, name, extension);
    for (unsigned counter = 0;; ++counter) {
        const CString candidate = Osc_MakePath(drive, directory, name + insert(counter), extension);
        if (!FileExists(candidate)) return candidate;
    }
}

}  // namespace

CString Osc_MakeUniqueFileName(const char* path) {
    return FirstFree(path, [](unsigned counter) {
        CString text;
        text.Format("%u", counter);
        return text;
    });
}

CString Osc_MakeDatedUniqueFileName(const char* path) {
    // The date is taken once, so a search that runs over midnight keeps one date.
    SYSTEMTIME today;
    GetLocalTime(&today);
    return FirstFree(path, [&today](unsigned counter) {
        CString text;
        text.Format("%02d%02d%03u", today.wMonth, today.wDay, counter);
        return text;
    });
}

CString Osc_MakePath(const char* drive, const char* directory, const char* name, const char* extension) {
    return CString(drive) + directory + name + extension;
}

void Osc_SplitPath(const char* path, CString& drive, CString& directory, CString& name, CString& extension) {
    Fil_SplitPath(path, drive, directory, name, extension);
}
