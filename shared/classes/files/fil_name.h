// Fil_FileSystem_Name: the name of one file or folder, existing or yet to be made, with the
// file-system queries on it. Fil_FileSystem_Spec: a search pattern that may hold wildcards,
// with the options of a folder listing (Fil_FileSystem_List).
#pragma once

#include <afxdisp.h>

#include "classes/files/fil_obj.h"
#include "classes/base/gfc_uint64.h"

struct Fil_File_Status;

class Fil_FileSystem_Name : public Fil_FileSystem_Object {
public:
    Fil_FileSystem_Name() = default;
    Fil_FileSystem_Name(const CString& text) : Fil_FileSystem_Object(text) {}
    Fil_FileSystem_Name(const Fil_FileSystem_Object& other) : Fil_FileSystem_Object(other) {}
    Fil_FileSystem_Name(const Fil_FileSystem_Name& other) : Fil_FileSystem_Object(other) {}
    Fil_FileSystem_Name& operator=(const Fil_FileSystem_Name& other);
    Fil_FileSystem_Name& operator=(const Fil_FileSystem_Object& other);
    // Parses the text unless it is empty.
    Fil_FileSystem_Name& operator=(const CString& text);
    ~Fil_FileSystem_Name() override;

    // True when the file system knows attributes for the full path.
    bool Exists() const;
    // Throw Exc_File_Error (file not found) when the name does not exist.
    bool IsHidden() const;
    bool IsDirectory() const;
    // Deletes the file or folder silently, not to the recycle bin. A wildcard in the name
    // deletes every match.
    void Delete() const;
    // The short (8.3) form of the full path; kept in the object and returned.
    const CString& GetShortPath();
    // Takes a missing volume and/or path from the process's current folder.
    void MakeFullyQualified();
    // What the file system tells about the named file or folder, with its fully qualified
    // name; false when it does not exist or the system cannot tell. Times are local times.
    bool GetStatus(Fil_File_Status& status) const;
    // Throw Exc_File_Error (file not found) when the status cannot be read.
    COleDateTime GetModifiedTime() const;
    Gfc_uInt64 GetSize() const;
    // Makes sure the folder named by volume + path exists, creating every missing level;
    // throws Exc_Bad_System_Call when a level cannot be made (a file in the way, say).
    void CreateDirectoryPath() const;

private:
    [[noreturn]] void ThrowNotFound() const;

    CString m_shortPath;
};

class Fil_FileSystem_Spec : public Fil_FileSystem_Object {
public:
    // Which entries a listing takes.
    enum IncludeBits {
        includeFiles = 1,
        includeDirectories = 2,
        includeHiddenFiles = 4,
        includeHiddenDirectories = 8,
    };

    Fil_FileSystem_Spec();
    // The text is parsed even when empty.
    explicit Fil_FileSystem_Spec(const CString& text, bool includeSubdirectories = false,
                                 int includeMask = includeFiles);
    Fil_FileSystem_Spec(const Fil_FileSystem_Spec& other);
    Fil_FileSystem_Spec& operator=(const Fil_FileSystem_Spec& other);
    Fil_FileSystem_Spec& operator=(const CString& text);
    ~Fil_FileSystem_Spec() override;

    void SetIncludeSubdirectories(bool include) { m_includeSubdirectories = include ? 1 : 0; }
    bool GetIncludeSubdirectories() const { return m_includeSubdirectories != 0; }
    // Sets or clears the bits in the include mask.
    void SetIncludeFlag(int bits, bool on);
    // True when all the given bits are set.
    bool TestIncludeFlag(int bits) const { return (m_includeMask & bits) == bits; }
    int GetIncludeMask() const { return m_includeMask; }

    // True when the file system knows attributes for the full path.
    bool Exists() const;

private:
    BYTE m_includeSubdirectories;
    int m_includeMask;
};
