/*
 * Starts Unix programs from Wine and learns their outcome from the first line of a state file. The
 * old state file is deleted before the start, or the previous command's line would pass for the
 * new answer. Paths are kept in Unix form and turned into Windows names only where this process
 * opens a file.
 */
#include "unix_script.h"

#include <windows.h>

#include <fstream>

#include "support/wait.h"

namespace kv_test {
namespace {

const DWORD kScriptWaitMs = 60000;

// "Z:\build\ils_test.exe" gives "ils_test". A name without a separator or a dot is kept whole,
// because npos + 1 is 0 and substr accepts npos as a length.
std::string ProgramBaseName() {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

}  // namespace

std::string ReadStateLine(const std::string& unixStatePath) {
    // If the file can't be opened, getline leaves the line empty, which pollers read as no answer
    // yet.
    std::ifstream in(WindowsPathOf(unixStatePath));
    std::string line;
    std::getline(in, line);
    return line;
}

std::string WindowsPathOf(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The program's name keeps test programs apart and the atomic count keeps servers within one
// apart. Only the name is made here, not the folder.
std::string NewWorkFolder(const char* kind) {
    static LONG s_count = 0;
    return std::string(KV_ILS_SERVER_WORK) + "/" + ProgramBaseName() + "-" + kind + "-" +
           std::to_string(::InterlockedIncrement(&s_count));
}

::testing::AssertionResult RunUnixScript(const std::string& program, const std::string& arguments,
                                         const std::string& unixStatePath, const char* expectedState,
                                         std::string& state) {
    ::DeleteFileA(WindowsPathOf(unixStatePath).c_str());
    // A string of its own, because CreateProcessA takes a writable command line.
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return ::testing::AssertionFailure() << "cannot run " << program << " (error " << ::GetLastError()
                                             << "); the directory tests need Wine, which runs Unix programs";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    state.clear();
    // The result of the wait isn't needed: a state that is still empty afterwards means it timed
    // out.
    kv_test::WaitUntil(
        [&] {
            state = ReadStateLine(unixStatePath);
            return !state.empty();
        },
        kScriptWaitMs);
    // Compares only the beginning, so "running " accepts "running 4711 40389". Another line also
    // ends the wait and becomes the failure's text.
    if (state.rfind(expectedState, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << program << " " << arguments << ": "
                                         << (state.empty() ? "no answer within 60 s" : state);
}

}  // namespace kv_test
