// Registered program locations ("App Paths") and one-time start commands ("RunOnce").
#include "classes/win32/services/osc_sys.h"

#include <utility>
#include <vector>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/base/stm_filter_streambuf.h"
#include "classes/win32/records/filregis.h"
#include "classes/win32/records/stmreg.h"

namespace {

const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const char kRunOnce[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A text value of the key, empty on any error; "%...%" references of an expandable value
// are expanded.
CString ReadTextValue(HKEY root, const CString& path, const char* valueName) {
    // Read access only, and no key created: a look-up must neither need rights nor leave
    // an empty key behind.
    Fil_Registry key(false);
    if (key.Open(root, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ) != ERROR_SUCCESS) return CString();
    std::vector<BYTE> data;
    DWORD type = 0;
    if (key.QueryWholeValue(valueName, data, &type) != ERROR_SUCCESS) return CString();
    if (type != REG_SZ && type != REG_EXPAND_SZ) return CString();
    // The data ends with a NUL of its own (one is always appended).
    CString text(reinterpret_cast<const char*>(data.data()));
    if (type == REG_EXPAND_SZ && !text.IsEmpty()) {
        const DWORD needed = ::ExpandEnvironmentStringsA(text, nullptr, 0);
        std::vector<char> expanded(needed + 1, '\0');
        if (needed && ::ExpandEnvironmentStringsA(text, expanded.data(), needed)) text = expanded.data();
    }
    return text;
}

// Stores each (value name, text) as a string value of root\path, creating the key when it
// is missing; the registry's error code, 0 when everything was stored.
long WriteTextValues(HKEY root, const CString& path, const std::vector<std::pair<CString, CString>>& values) {
    Stm_Registry stream(Stm_Filter_Streambuf::Writable);
    stream.Open(root, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE);
    for (const auto& value : values) {
        if (!stream.good()) break;
        stream.SetValueName(value.first);
        stream.write(value.second, value.second.GetLength());
        stream.flush();
    }
    if (stream.good()) return ERROR_SUCCESS;
    // A failure with no registry code of its own.
    return stream.GetErrorCode() > 0 ? stream.GetErrorCode() : ERROR_WRITE_FAULT;
}

}  // namespace

CString Osc_GetAppPath(const CString& programFileName) {
    if (programFileName.IsEmpty()) return CString();
    return ReadTextValue(HKEY_LOCAL_MACHINE, kAppPaths + programFileName, nullptr);
}

CString Osc_GetAppPathDirectory(const CString& programFileName) {
    if (programFileName.IsEmpty()) return CString();
    return ReadTextValue(HKEY_LOCAL_MACHINE, kAppPaths + programFileName, "Path");
}

void Osc_RegisterAppPath(const Fil_FileSystem_Name& program) {
    const CString fileName = program.GetFileName();
    if (fileName.IsEmpty())
        EXC_THROW(new Exc_Bad_Parameter("Osc_System", "Osc_RegisterAppPath", "program",
                                        "No file name: " + program.GetFullPath()));
    const CString fullPath = program.GetFullPath();
    const CString directory = program.GetDirectory(true);
    const long error = WriteTextValues(HKEY_LOCAL_MACHINE, kAppPaths + fileName, {{"", fullPath}, {"Path", directory}});
    if (error != ERROR_SUCCESS) EXC_THROW(new Exc_Bad_System_Call(error, 0));
}

void Osc_SetRunOnce(const CString& valueName, const CString& command) {
    if (WriteTextValues(HKEY_CURRENT_USER, kRunOnce, {{valueName, command}}) != ERROR_SUCCESS)
        EXC_THROW(new Exc_Runtime_Error);
}

CString Osc_GetRunOnce(const CString& valueName) { return ReadTextValue(HKEY_CURRENT_USER, kRunOnce, valueName); }

void Osc_DeleteRunOnce(const CString& valueName) {
    Fil_Registry key(false);
    if (key.Open(HKEY_CURRENT_USER, kRunOnce, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_SET_VALUE) != ERROR_SUCCESS)
        return;
    key.DeleteValue(valueName);
}
