// Helpers of the application tests: a whole program run on its own thread, as WinMain runs it
// on the main thread, and the exception log it leaves in the program's folder.
#pragma once

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "classes/win32/gui/base/app_base.h"
#include "thread_test_util.h"

namespace kv_test {

// An application name of this test process alone, so that parallel test programs never share
// a log file. The process id alone does not do: each test program runs under a Wine server of its
// own, and those count process ids alike, so two programs running side by side often share one.
inline std::string UniqueAppName(const std::string& stem) {
    static std::random_device source;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(source()));
    return stem + std::to_string(::GetCurrentProcessId()) + suffix;
}

// Where a program named appName keeps its exception log: beside this program.
inline std::string ExceptionLogPath(const std::string& appName) {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + appName + ".exc";
}

inline bool FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A text file's lines as the system writes them ("\r\n"), read back with "\n".
inline std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The records of a log's text, each from its "Process" line on.
inline std::vector<std::string> LogRecords(const std::string& text) {
    std::vector<std::string> records;
    const std::string start = "Process         : ";
    for (size_t at = text.find(start); at != std::string::npos;) {
        const size_t next = text.find(start, at + 1);
        records.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return records;
}

// Runs AfxWinMain on a thread of its own for an application object constructed there (so that
// the object belongs to that thread) and handed to `prepare` first; returns the program's exit
// code, or -1000 when it did not end within the patience.
template <class App>
class ProgramRun {
public:
    static int Run(const std::function<void(App&)>& prepare, const char* commandLine = "") {
        ProgramRun run{&prepare, commandLine};
        HANDLE hThread = ::CreateThread(nullptr, 0, &Body, &run, 0, nullptr);
        if (!hThread) return -1000;
        const bool ended = ::WaitForSingleObject(hThread, kPatienceMs) == WAIT_OBJECT_0;
        ::CloseHandle(hThread);
        return ended ? run.m_exitCode : -1000;
    }

private:
    ProgramRun(const std::function<void(App&)>* prepare, const char* commandLine)
        : m_prepare(prepare), m_commandLine(commandLine) {}

    static DWORD WINAPI Body(LPVOID pParam) {
        ProgramRun* run = static_cast<ProgramRun*>(pParam);
        App app;
        (*run->m_prepare)(app);
        run->m_exitCode =
            AfxWinMain(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(run->m_commandLine), SW_HIDE);
        return 0;
    }

    const std::function<void(App&)>* m_prepare;
    const char* m_commandLine;
    int m_exitCode = -1000;
};

}  // namespace kv_test
