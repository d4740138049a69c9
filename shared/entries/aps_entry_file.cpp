/*
 * Turns an entry's name and icon id into a small framed text and back, on disk or in memory. Write
 * and Text share WriteContent, so a file and a dragged entry hold the same text for the same
 * values. PathIn places the file and answers an empty path for the template, at which Write and
 * Delete stop. Load relies on Read to parse and check the file before it looks for the name in the
 * caller's table.
 */
#include "entries/aps_entry_file.h"

#include <windows.h>
#include <shlobj.h>

#include <sstream>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/osc_platform.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/files/stm_file.h"
#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_record_io.h"
#include "settings/aps_stored_limits.h"

namespace {

// The CFileException causes the failures carry.
constexpr long kCauseGeneric = 1;
// Write gives this cause for every failed open; the system's error number passed with it tells the
// reasons apart.
constexpr long kCauseFileNotFound = 2;

bool FileExists(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void UseRecordFraming(std::ios& stream) { Stm_Ios_List::SetFlags(stream, Stm_Flag_Delimiters); }

// A template, because the same chain must run on the Stm_File of Write and the ostringstream of
// Text.
template <class Stream>
void WriteContent(Stream& os, const CString& entryName, int iconId) {
    os << Stm_OutOpen << entryName << Stm_OutSeparator << iconId << Stm_OutClose;
}

}  // namespace

CString Aps_Entry_File::Extension() {
    CString extension;
    if (!extension.LoadString(kExtensionStringId) || extension.IsEmpty()) extension = kDefaultExtension;
    return extension;
}

CString Aps_Entry_File::PathIn(const CString& folder, const CString& entryName) {
    if (Aps_IsTemplateEntryName(entryName)) return CString();
    CString path = folder;
    // The empty test must come first, as it keeps the index from becoming -1. "C:\" stays as it
    // is, while "D:\Box" gains a backslash before the name.
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
    return path + entryName + Extension();
}

CString Aps_Entry_File::Text(const CString& entryName, int iconId) {
    std::ostringstream os;
    Stm_Ios_List::Add(os, Stm_Flag_Delimiters);
    WriteContent(os, entryName, iconId);
    Stm_Ios_List::Remove(os);
    return CString(os.str().c_str());
}

CString Aps_Entry_File::Write(const CString& folder, const CString& entryName, int iconId, bool create) {
    const CString path = PathIn(folder, entryName);
    if (path.IsEmpty()) return path;
    // Must be asked before the open, because modeCreate makes the file; the answer later picks
    // between SHCNE_UPDATEITEM and SHCNE_CREATE.
    const bool existed = FileExists(path);
    if (!existed && !create) return path;
    {
        Stm_File file(Stm_File_Streambuf::writable);
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
            // Read at once, before another call can replace the thread's last error.
            const long error = static_cast<long>(::GetLastError());
            EXC_THROW(new Exc_File_Error(kCauseFileNotFound, path, error));
        }
        UseRecordFraming(file);
        WriteContent(file, entryName, iconId);
        // Buffered output may fail only when it is flushed, so the state is tested after this and
        // before Close.
        file.flush();
        const bool written = !file.fail();
        file.Close();
        if (!written) EXC_THROW(new Exc_File_Error(kCauseGeneric, path, -1));
    }
    ::SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA, static_cast<const char*>(folder), nullptr);
    ::SHChangeNotify(existed ? SHCNE_UPDATEITEM : SHCNE_CREATE, SHCNF_PATHA, static_cast<const char*>(path), nullptr);
    return path;
}

void Aps_Entry_File::Delete(const CString& folder, const CString& entryName) {
    const CString path = PathIn(folder, entryName);
    if (path.IsEmpty() || !FileExists(path)) return;
    Osc_ShellDeleteFile(path, false);
    ::SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA, static_cast<const char*>(folder), nullptr);
    ::SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, static_cast<const char*>(path), nullptr);
}

Aps_Entry_File::Read_Result Aps_Entry_File::Read(const CString& path, CString& entryName, int& iconId) {
    Stm_File file(Stm_File_Streambuf::readable);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return Read_Result::CannotOpen;
    UseRecordFraming(file);
    CString name;
    int id = 0;
    file >> Stm_InOpen;
    Gfc_ReadString(file, name, Aps_Max_Stored_Name_Length) >> Stm_InSeparator;
    Aps_ReadInt(file, id) >> Stm_InClose;
    // One test covers all the reads above, since a failed stream stays failed.
    const bool read = !file.fail();
    file.Close();
    // A well-formed file can still be Damaged: the name ".." parses but is not path-safe.
    if (!read || !Aps_IsPathSafeEntryName(name)) return Read_Result::Damaged;
    entryName = name;
    iconId = id;
    return Read_Result::Read;
}

Aps_Entry_File::Load_Result Aps_Entry_File::Load(const CString& path, Aps_Kestravon_Entry_Container& table,
                                                 Aps_Kestravon_Entry& entry) {
    CString name;
    int iconId = 0;
    switch (Read(path, name, iconId)) {
    case Read_Result::CannotOpen:
        return Load_Result::CannotOpen;
    case Read_Result::Damaged:
        return Load_Result::Damaged;
    case Read_Result::Read:
        break;
    }
    // Must precede findByName, whose result is dereferenced without a test.
    if (!table.containsName(name)) return Load_Result::UnknownEntry;
    entry = *table.findByName(name);
    return Load_Result::Loaded;
}
