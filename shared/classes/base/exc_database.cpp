/*
 * Describes record store failures by a code, the fixed text for that code and a native text
 * holding the system's own error. The registry and file classes build those three values for
 * Exc_Database and add where the failure happened: the key, sub-key and value name, or the file
 * name.
 */
#include "classes/base/exc_database.h"

#include "classes/base/osc_platform.h"

EXC_IMPLEMENT_NAMED(Exc_Database, Exc_Runtime_Error, "Database Error")
EXC_IMPLEMENT_FIELD_IO(Exc_Database, Exc_Runtime_Error, 15, false)

CString Exc_Database::GetErrorText(long code) {
    // The position in this table is the error code, so the order must follow Exc_Database_Code.
    static const char* const texts[] = {
        "No entry for specified cursor position.",
        "Invalid Record Format.",
        "Missing or invalid record counter.",
        "Error inserting object.",
        "Invalid Movement - attempt to scroll past end of record set.",
        "Invalid Movement - attempt to scroll past beginning.",
        "The record set contains no records.",
        "Error removing record.",
        "Error updating record.",
        "Error opening record set.",
        "Unsupported schema number.",
        "File Header block is invalid.",
        "Record was modified by another user.",
    };
    // The limit comes from the table's size: 12 is the last valid code, and 13 or a negative code
    // gives the fallback text.
    if (code < 0 || code >= static_cast<long>(sizeof texts / sizeof texts[0])) return "Unknown Error";
    return texts[code];
}

EXC_IMPLEMENT_NAMED(Exc_Registry_Database, Exc_Database, "Database Error")
EXC_IMPLEMENT_FIELD_IO(Exc_Registry_Database, Exc_Database, 10, false)

Exc_Registry_Database::Exc_Registry_Database(long code, HKEY root, const CString& subKey,
                                             const CString& valueName, long systemError)
    : Exc_Database(code, GetErrorText(code),
                   "[Morvenhal],[Registry DB],[" + Osc_GetSystemErrorText(static_cast<DWORD>(systemError)) + "]"),
      m_key(GetRootName(root)),
      m_subKey(subKey),
      m_keyName(valueName) {}

CString Exc_Registry_Database::GetRootName(HKEY root) {
    // Only the predefined root handles match; a handle to an opened key gets the unknown text.
    if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_USERS) return "HKEY_USERS";
    if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    return "*** UNKNOWN *** ";
}

EXC_IMPLEMENT_NAMED(Exc_File_Database, Exc_Database, "Database Error")
EXC_IMPLEMENT_FIELD_IO(Exc_File_Database, Exc_Database, 10, true)

namespace {
CString FileSystemErrorText() {
    // The error is read before any text is built, since later system calls can replace the
    // thread's value.
    DWORD error = GetLastError();
    return "[Morvenhal],[Fixed Len File DB],[" +
           (error ? Osc_GetSystemErrorText(error) : CString("Unknown File System Error")) + "]";
}
}  // namespace

Exc_File_Database::Exc_File_Database(long code, const CString& fileName)
    : Exc_Database(code, GetErrorText(code), FileSystemErrorText()), m_file(fileName) {}
