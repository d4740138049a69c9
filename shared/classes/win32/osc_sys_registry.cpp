// Registered program locations ("App Paths") and one-time start commands ("RunOnce").
#include "classes/win32/osc_sys.h"

#include <vector>

#include "classes/exceptions.h"

namespace {

// Ends in a backslash because the program's file name is appended to form the subkey; RunOnce
// below is opened as it stands.
const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const char kRunOnce[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A text value of the key, empty on any error; "%...%" references of an expandable value
// are expanded.
CString ReadTextValue(HKEY root, const CString& path, const char* valueName) {
    HKEY key = nullptr;
    // Read access only: opening must neither need nor create anything.
    if (::RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return CString();
    // The type stays 0 if the query fails, which also skips the expansion further down.
    DWORD type = 0, size = 0;
    CString text;
    // Without a data buffer this call only tells the type and size; values of other types are read
    // as empty.
    if (::RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // A stored text may lack its closing NUL. The extra zero byte ends it anyway: the five
        // bytes of "C:\ab" get a sixth.
        std::vector<char> data(size + 1, '\0');
        // Should the value have grown since its size was asked, this call fails and the text stays
        // empty.
        if (::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
            text = data.data();
    }
    ::RegCloseKey(key);
    if (type == REG_EXPAND_SZ && !text.IsEmpty()) {
        // The null buffer makes this call return only the size needed. If either call fails, the
        // text is returned with its references unexpanded.
        const DWORD needed = ::ExpandEnvironmentStringsA(text, nullptr, 0);
        std::vector<char> expanded(needed + 1, '\0');
        if (needed && ::ExpandEnvironmentStringsA(text, expanded.data(), needed)) text = expanded.data();
    }
    return text;
}

LONG WriteTextValue(HKEY key, const char* valueName, const CString& text) {
    // The size of a REG_SZ value counts its closing NUL, so "C:\ab" is written as 6 bytes.
    return ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(text)),
                            static_cast<DWORD>(text.GetLength() + 1));
}

}  // namespace

CString Osc_GetAppPath(const CString& programFileName) {
    // An empty name would address the App Paths key itself rather than a program's subkey.
    if (programFileName.IsEmpty()) return CString();
    return ReadTextValue(HKEY_LOCAL_MACHINE, kAppPaths + programFileName, nullptr);
}

CString Osc_GetAppPathDirectory(const CString& programFileName) {
    if (programFileName.IsEmpty()) return CString();
    return ReadTextValue(HKEY_LOCAL_MACHINE, kAppPaths + programFileName, "Path");
}

void Osc_RegisterAppPath(const CString& programPath) {
    // "C:\Apps\x.exe" gives slash 7, the name "x.exe" and the directory "C:\Apps\" with its
    // backslash. Without any backslash, slash is -1: the whole text is the name and the directory
    // is empty.
    const int slash = programPath.ReverseFind('\\');
    const CString fileName = programPath.Mid(slash + 1);
    const CString directory = programPath.Left(slash + 1);
    // A path ending in a backslash stops here, before any key is created.
    if (fileName.IsEmpty())
        EXC_THROW(new Exc_Bad_Parameter("Osc_System", "Osc_RegisterAppPath", "programPath", "No file name: " + programPath));
    HKEY key = nullptr;
    LONG result = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPaths + fileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) {
        // The null name writes the key's default value, the one Osc_GetAppPath reads; "Path" is
        // for Osc_GetAppPathDirectory.
        result = WriteTextValue(key, nullptr, programPath);
        if (result == ERROR_SUCCESS) result = WriteTextValue(key, "Path", directory);
        ::RegCloseKey(key);
    }
    // Thrown only after the key is closed. A user without write access to the machine's keys ends
    // up here with ERROR_ACCESS_DENIED.
    if (result != ERROR_SUCCESS) EXC_THROW(new Exc_Bad_System_Call(result, 0));
}

void Osc_SetRunOnce(const CString& valueName, const CString& command) {
    HKEY key = nullptr;
    // Creates the key or opens the existing one, for the current user only. A value already there
    // under the same name is overwritten.
    LONG result = ::RegCreateKeyExA(HKEY_CURRENT_USER, kRunOnce, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                    nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) {
        result = WriteTextValue(key, valueName, command);
        ::RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS) EXC_THROW(new Exc_Runtime_Error);
}

void Osc_DeleteRunOnce(const CString& valueName) {
    HKEY key = nullptr;
    // Without the key there is no command to remove, so this is no error.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunOnce, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    ::RegDeleteValueA(key, valueName);
    ::RegCloseKey(key);
}
