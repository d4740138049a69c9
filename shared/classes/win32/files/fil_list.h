// Fil_FileSystem_List: the files and folders that match a search pattern, in the
// order the file system gives them, a folder's own matches before those of its subfolders.
#pragma once

#include "classes/files/fil_name.h"
#include "classes/base/gfclist.h"

class Fil_FileSystem_List {
public:
    Fil_FileSystem_List() = default;
    virtual ~Fil_FileSystem_List();
    Fil_FileSystem_List(const Fil_FileSystem_List&) = delete;
    Fil_FileSystem_List& operator=(const Fil_FileSystem_List&) = delete;

    // Appends the entries that match the search's pattern and include mask ("." and ".."
    // never), then, when the search includes subfolders, those of every folder below that is
    // not hidden. Returns how many were appended; a folder that does not exist gives 0.
    int AddMatches(const Fil_FileSystem_Spec& search);
    // Appends a copy; returns true.
    bool Add(const Fil_FileSystem_Name& name);
    // Throws Exc_Out_Of_Range (0, count, index) outside 0 .. count - 1.
    Fil_FileSystem_Name GetAt(int index) const;
    int GetCount() const { return m_entries.GetCount(); }
    void RemoveAll() { m_entries.RemoveAll(); }
    // The full paths, each ended by a NUL, and one more NUL at the end: the list form of the
    // shell's file operations. The caller frees it with delete[]; null when there is no
    // memory for it.
    char* GetPathBuffer() const;

private:
    // Reading walks the list's cursor, which is no part of the list's value.
    mutable Gfc_Link_List<Fil_FileSystem_Name> m_entries;
};
