/*
 * Collects file system entries into a list by walking a folder and, on request, its subfolders
 * depth first. A search with subfolders reads each folder twice: once to list what the pattern and
 * mask admit, once to find the folders to enter. GetPathBuffer flattens the collected names into
 * one block of strings.
 */
#include "classes/win32/files/fil_list.h"

#include <cstring>
#include <new>

#include "classes/win32/files/osc_file.h"
#include "kv_scoped_handle.h"

namespace {

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Picks the one mask bit that must be set for an entry to be listed: attributes 0x12 (directory
// and hidden) give includeHiddenDirectories, 0x20 (archive) gives includeFiles.
int IncludeBitOf(DWORD attributes) {
    const bool hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return hidden ? Fil_FileSystem_Spec::includeHiddenDirectories : Fil_FileSystem_Spec::includeDirectories;
    return hidden ? Fil_FileSystem_Spec::includeHiddenFiles : Fil_FileSystem_Spec::includeFiles;
}

// Calls visit for every entry but "." and ".." that the pattern finds.
template <class Visit>
void ForEachEntry(const CString& pattern, Visit visit) {
    WIN32_FIND_DATAA found;
    const KvScopedFind search(Osc_FindFirstFile(pattern, found));
    if (!search) return;
    do {
        if (!IsDotEntry(found.cFileName)) visit(found);
    } while (Osc_FindNextFile(search.Get(), found));
}

}  // namespace

Fil_FileSystem_List::~Fil_FileSystem_List() = default;

int Fil_FileSystem_List::AddMatches(const Fil_FileSystem_Spec& search) {
    int added = 0;
    ForEachEntry(search.GetFullPath(), [&](const WIN32_FIND_DATAA& found) {
        if (!search.TestIncludeFlag(IncludeBitOf(found.dwFileAttributes))) return;
        Fil_FileSystem_Name entry;
        entry.SetVolume(search);
        entry.SetPath(search);
        entry.SetFileName(found.cFileName);
        Add(entry);
        ++added;
    });
    if (!search.GetIncludeSubdirectories()) return added;

    Fil_FileSystem_Spec everything(search);
    // Widened because a subfolder need not match the pattern itself: a search for *.txt must still
    // enter a folder named docs.
    everything.SetName("*");
    everything.SetExtension(".*");
    const CString path = search.GetPath(true);
    ForEachEntry(everything.GetFullPath(), [&](const WIN32_FIND_DATAA& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
        // Hidden folders are never searched, whatever the mask says about listing them.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) return;
        // Copied from search, not from everything, so the original pattern, mask and subfolder
        // flag hold at the next level.
        Fil_FileSystem_Spec below(search);
        below.SetPath(path + found.cFileName + '\\');
        added += AddMatches(below);
    });
    return added;
}

bool Fil_FileSystem_List::Add(const Fil_FileSystem_Name& name) {
    m_entries.AddTail(name);
    return true;
}

Fil_FileSystem_Name Fil_FileSystem_List::GetAt(int index) const { return m_entries.GetAt(index); }

char* Fil_FileSystem_List::GetPathBuffer() const {
    const int count = m_entries.GetCount();
    // One byte for the closing NUL, then each path with its own: C:\a and C:\bc need 1 + 5 + 6 =
    // 12. An empty list yields a single NUL.
    size_t size = 1;
    for (int i = 0; i < count; ++i) size += m_entries.GetAt(i).GetFullPath().GetLength() + 1;
    char* buffer = new (std::nothrow) char[size];
    if (buffer == nullptr) return nullptr;
    char* next = buffer;
    for (int i = 0; i < count; ++i) {
        const CString& path = m_entries.GetAt(i).GetFullPath();
        std::memcpy(next, static_cast<const char*>(path), path.GetLength() + 1);
        next += path.GetLength() + 1;
    }
    *next = '\0';
    return buffer;
}
