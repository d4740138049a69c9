/*
 * Writes the registry values that tie entry files to the program and to its shell extension.
 * Kv_FoldhookRows builds the whole list as data without touching the registry, RegisterFoldhook
 * supplies it with the running program's long and short path, and WriteRow stores one row at a
 * time. A failed row is logged and counted, and the loop goes on.
 */
#include "startup/kv_foldhook_registration.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/services/osc_sys.h"
#include "kv_scoped_handle.h"
#include "program/aps_foldhook_class_id.h"
#include "startup/kv_startup_strings.h"

namespace {

CString LoadedOr(UINT id, const char* fallback) {
    CString text;
    // An empty resource counts as missing, because the texts become key names.
    if (!text.LoadString(id) || text.IsEmpty()) text = fallback;
    return text;
}

CString FolderOf(const CString& path) {
    // "C:\Kv\kvplus.exe" gives "C:\Kv\"; the kept backslash lets a file name be appended directly.
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

// Writes one row; the system's error, or ERROR_SUCCESS.
LONG WriteRow(const Kv_Registration_Row& row) {
    KvScopedRegKey key;
    LONG error = ::RegCreateKeyExA(row.root, row.key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                   key.Receive(), nullptr);
    if (error != ERROR_SUCCESS) return error;
    // A null name addresses the key's default value. The size counts the terminating zero, so
    // "open" is written with 5.
    error = ::RegSetValueExA(key.Get(), row.valueName.IsEmpty() ? nullptr : static_cast<const char*>(row.valueName), 0,
                             REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(row.data)),
                             static_cast<DWORD>(row.data.GetLength() + 1));
    if (error != ERROR_SUCCESS) return error;
    return ::RegFlushKey(key.Get());
}

}  // namespace

std::vector<Kv_Registration_Row> Kv_FoldhookRows(const CString& programPath, const CString& programShortPath) {
    const CString extension = LoadedOr(Kv_Entry_File_Extension_String, ".kvl");
    const CString type = LoadedOr(Kv_Entry_File_Type_String, "Kestravon");
    const CString id = Aps_Foldhook_Class_Id;
    const CString classKey = "CLSID\\" + id;
    const CString server = classKey + "\\InProcServer32";
    const CString menus = type + "\\shellex\\ContextMenuHandlers";
    // The open command quotes both parts for paths with blanks: Explorer replaces %1, and the
    // program receives the path as its e switch. The ShellNew command has no quotes, hence the
    // short path. "%1" as DefaultIcon leaves the icon of each file to the IconHandler.
    return {
        {HKEY_CLASSES_ROOT, extension, "", type},
        {HKEY_CLASSES_ROOT, type, "", "Kestravon+ Entry"},
        {HKEY_CLASSES_ROOT, extension + "\\ShellNew", "Command", programShortPath + " -n"},
        {HKEY_CLASSES_ROOT, type + "\\DefaultIcon", "", "%1"},
        {HKEY_CLASSES_ROOT, type + "\\shell", "", "open"},
        {HKEY_CLASSES_ROOT, type + "\\shell\\open", "", "&Open"},
        {HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", "", "\"" + programPath + "\" \"-e%1\""},
        {HKEY_CLASSES_ROOT, classKey, "", "Kestravon+ Shell Extension"},
        {HKEY_CLASSES_ROOT, server, "", FolderOf(programPath) + Aps_Foldhook_File_Name},
        {HKEY_CLASSES_ROOT, server, "ThreadingModel", "Apartment"},
        {HKEY_CLASSES_ROOT, type + "\\shellex\\DropHandler", "", id},
        {HKEY_CLASSES_ROOT, type + "\\shellex\\IconHandler", "", id},
        {HKEY_CLASSES_ROOT, menus, "", "KVLMenu"},
        {HKEY_CLASSES_ROOT, menus + "\\KVLMenu", "", id},
        {HKEY_CLASSES_ROOT, "directory\\shellex\\CopyHookHandlers\\KVLCopyHook", "", id},
        {HKEY_CLASSES_ROOT, "*\\shellex\\CopyHookHandlers\\KVLCopyHook", "", id},
        {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", id, type},
    };
}

int RegisterFoldhook() {
    CString program;
    Osc_GetModuleFileName(program);
    char shortPath[MAX_PATH] = "";
    const DWORD length = ::GetShortPathNameA(program, shortPath, sizeof shortPath);
    // GetShortPathNameA returns 0 on failure and the needed size when the buffer is too small; the
    // long path serves in both cases.
    const CString programShort = length > 0 && length < sizeof shortPath ? CString(shortPath) : program;
    int failed = 0;
    for (const Kv_Registration_Row& row : Kv_FoldhookRows(program, programShort)) {
        const LONG error = WriteRow(row);
        if (error == ERROR_SUCCESS) continue;
        ++failed;
        // The start goes on: what could be written still serves, and the log says what is missing.
        Exc_Bad_System_Call failure(error, 0);
        // The exception is never thrown, so its place and thread are set by hand before logging.
        failure.SetThrowPlace(__FILE__, __LINE__, Exc_CurrentThreadName());
        failure.LogCatch(__FILE__, __LINE__);
    }
    return failed;
}
