/*
 * Answers file-system questions about a name by joining the parts held in the base object and
 * handing the path to the system wrappers. No answer but the short path is kept, so a query asks
 * the system anew. Exists and GetStatus report a missing name by returning false, while the
 * queries that return a property throw. CreateDirectoryPath works on a qualified copy and makes
 * folders from the outermost inwards.
 */
#include "classes/files/fil_name.h"

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_split.h"
#include "classes/files/fil_file_status.h"
#include "classes/base/osc_platform.h"

// m_shortPath is not taken over, since GetShortPath fetches it again on each call.
Fil_FileSystem_Name& Fil_FileSystem_Name::operator=(const Fil_FileSystem_Name& other) {
    if (this != &other) Fil_FileSystem_Object::operator=(other);
    return *this;
}

Fil_FileSystem_Name& Fil_FileSystem_Name::operator=(const Fil_FileSystem_Object& other) {
    Fil_FileSystem_Object::operator=(other);
    return *this;
}

Fil_FileSystem_Name& Fil_FileSystem_Name::operator=(const CString& text) {
    // An empty text leaves the old name in place, whereas the same assignment to a
    // Fil_FileSystem_Spec parses it.
    if (!text.IsEmpty()) Parse(text);
    return *this;
}

Fil_FileSystem_Name::~Fil_FileSystem_Name() = default;

void Fil_FileSystem_Name::ThrowNotFound() const {
    EXC_THROW(new Exc_File_Error(CFileException::fileNotFound, GetFullPath(), -1));
}

bool Fil_FileSystem_Name::Exists() const {
    CString path;
    // Built in a local, so the cached full path is neither used nor filled.
    BuildFullPath(path);
    DWORD attributes = 0;
    return Osc_GetFileAttributes(path, attributes);
}

bool Fil_FileSystem_Name::IsHidden() const {
    DWORD attributes = 0;
    if (!Osc_GetFileAttributes(GetFullPath(), attributes)) ThrowNotFound();
    return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool Fil_FileSystem_Name::IsDirectory() const {
    DWORD attributes = 0;
    if (!Osc_GetFileAttributes(GetFullPath(), attributes)) ThrowNotFound();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Fil_FileSystem_Name::Delete() const { Osc_ShellDeleteFile(GetFullPath(), false); }

const CString& Fil_FileSystem_Name::GetShortPath() {
    Osc_GetShortPathName(GetFullPath(), m_shortPath);
    return m_shortPath;
}

// With C:\work as the current folder, "x.txt" becomes "C:\work\x.txt", while "\a\x.txt" only gains
// "C:".
void Fil_FileSystem_Name::MakeFullyQualified() {
    const bool needVolume = GetVolume().IsEmpty();
    const bool needPath = GetPath(true).IsEmpty();
    if (!needVolume && !needPath) return;
    Fil_FileSystem_Spec current;
    current.SetDirectory(Osc_GetCurrentDirectory());
    if (needVolume) SetVolume(current.GetVolume());
    if (needPath) SetPath(current);
}

bool Fil_FileSystem_Name::GetStatus(Fil_File_Status& status) const {
    CString fullName;
    try {
        if (!Exists()) return false;
        // The missing parts are filled in on a copy, because this method is const and the name
        // must stay as given.
        Fil_FileSystem_Name qualified(*this);
        qualified.MakeFullyQualified();
        fullName = qualified.GetFullPath();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    // A search for "C:\dir\" finds nothing; one for "C:\dir" finds the folder.
    CString pattern = fullName;
    // The length test spares a root: "C:\" stays whole, "C:\dir\" loses its separator.
    if (pattern.GetLength() > 3 && Fil_EndsWithSeparator(pattern)) pattern = pattern.Left(pattern.GetLength() - 1);
    Osc_Found_File found;
    if (!Osc_FindFile(pattern, found)) return false;

    // From here on nothing can return false, so a failed call leaves the caller's status
    // untouched.
    status.m_fullName = fullName;
    status.m_attributes = static_cast<int>(found.attributes & ~FILE_ATTRIBUTE_NORMAL);
    status.m_size = found.size;
    status.m_created = found.created;
    status.m_modified = found.modified;
    status.m_accessed = found.accessed;
    return true;
}

COleDateTime Fil_FileSystem_Name::GetModifiedTime() const {
    Fil_File_Status status;
    if (!GetStatus(status)) ThrowNotFound();
    return status.m_modified;
}

Gfc_uInt64 Fil_FileSystem_Name::GetSize() const {
    Fil_File_Status status;
    if (!GetStatus(status)) ThrowNotFound();
    return status.m_size;
}

namespace {

void CreateLevel(const Fil_FileSystem_Name& level) {
    // Exists must be asked first, because IsDirectory throws for a missing name.
    if (level.Exists() && level.IsDirectory()) return;
    Osc_CreateDirectory(level.GetDirectory(true), nullptr);
}

}  // namespace

// For "C:\a\b\f.txt" the path is "\a\b": the loop makes "\a" at the separator at index 2, and the
// last call makes "\a\b".
void Fil_FileSystem_Name::CreateDirectoryPath() const {
    Fil_FileSystem_Name level;
    level.SetDirectory(*this);
    level.MakeFullyQualified();
    if (level.Exists() && level.IsDirectory()) return;

    CString path;
    level.GetPath(path, false);
    // Starts at 1 because a leading separator is the root, and steps by whole characters so that a
    // trail byte is not taken for a separator.
    for (int i = 1; i < path.GetLength(); i += Fil_CharSizeAt(path, i)) {
        if (!Fil_IsSeparator(path[i])) continue;
        level.SetPath(path.Left(i));
        CreateLevel(level);
    }
    // GetPath cut off the trailing separator, so the loop never reaches the innermost level.
    level.SetPath(path);
    CreateLevel(level);
}

Fil_FileSystem_Spec::Fil_FileSystem_Spec() : m_includeSubdirectories(0), m_includeMask(includeFiles) {}

Fil_FileSystem_Spec::Fil_FileSystem_Spec(const CString& text, bool includeSubdirectories, int includeMask)
    : m_includeSubdirectories(includeSubdirectories ? 1 : 0), m_includeMask(includeMask) {
    Parse(text);
}

Fil_FileSystem_Spec::Fil_FileSystem_Spec(const Fil_FileSystem_Spec& other)
    : Fil_FileSystem_Object(other),
      m_includeSubdirectories(other.m_includeSubdirectories),
      m_includeMask(other.m_includeMask) {}

Fil_FileSystem_Spec& Fil_FileSystem_Spec::operator=(const Fil_FileSystem_Spec& other) {
    if (this == &other) return *this;
    Fil_FileSystem_Object::operator=(other);
    m_includeSubdirectories = other.m_includeSubdirectories;
    m_includeMask = other.m_includeMask;
    return *this;
}

Fil_FileSystem_Spec& Fil_FileSystem_Spec::operator=(const CString& text) {
    Parse(text);
    return *this;
}

Fil_FileSystem_Spec::~Fil_FileSystem_Spec() = default;

void Fil_FileSystem_Spec::SetIncludeFlag(int bits, bool on) {
    if (on)
        m_includeMask |= bits;
    else
        m_includeMask &= ~bits;
}

bool Fil_FileSystem_Spec::Exists() const {
    DWORD attributes = 0;
    return Osc_GetFileAttributes(GetFullPath(), attributes);
}
