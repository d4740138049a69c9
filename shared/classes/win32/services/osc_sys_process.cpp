// Starting programs: by command line, or by a program's registered location.
#include "classes/win32/services/osc_sys.h"

#include <vector>

#include "classes/base/exc_runtime.h"
#include "kv_scoped_handle.h"

CString Osc_MakeCommandLine(const CString& programPath, const CString& arguments) {
    CString line = programPath;
    // The system splits an unquoted path at its first blank and would look for
    // "C:\Program" instead of the program.
    if (!programPath.IsEmpty() && programPath[0] != '"' && programPath.FindOneOf(" \t") >= 0)
        line = "\"" + programPath + "\"";
    return line + " " + arguments;
}

bool Osc_CreateProcess(const CString& commandLine, HANDLE* process) {
    STARTUPINFOA startup;
    ::GetStartupInfoA(&startup);
    // CreateProcessA may write into the command line.
    std::vector<char> line(static_cast<LPCSTR>(commandLine), static_cast<LPCSTR>(commandLine) + commandLine.GetLength() + 1);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS,
                          nullptr, nullptr, &startup, &info))
        EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    const KvScopedHandle thread(info.hThread);
    KvScopedHandle started(info.hProcess);
    if (process) *process = started.Release();
    return true;
}

bool Osc_RunProgram(const CString& programFileName, const CString& arguments, HANDLE* process) {
    CString program = Osc_GetAppPath(programFileName);
    if (program.IsEmpty()) program = programFileName;
    return Osc_CreateProcess(Osc_MakeCommandLine(program, arguments), process);
}
