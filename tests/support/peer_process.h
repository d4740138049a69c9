// Starts this test program a second time to run one test as the other side of a
// cross-process exchange (mailslots, started programs). The peer test is a disabled one, so
// ordinary runs list it as disabled and never run it on their own; it finds what to do in
// environment variables that the starting test sets for it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace kv_test {

// The value of an environment variable, empty when it is not set.
inline std::string EnvironmentValue(const char* name) {
    char buffer[1024];
    const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// This program's own file.
inline std::string OwnProgramPath() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

class PeerProcess {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    // Starts `program` (this program when empty) running only the test `testName`, with the
    // variables added to its environment. Its output goes to a file shown by Output().
    PeerProcess(const std::string& testName, const Variables& variables, std::string program = "") {
        if (program.empty()) program = OwnProgramPath();
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        m_outputPath = std::string(temp) + "kv-peer-" + std::to_string(::GetCurrentProcessId()) + "-" +
                       std::to_string(++Counter()) + ".txt";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE output = ::CreateFileA(m_outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string commandLine = "\"" + program + "\" --gtest_color=no --gtest_also_run_disabled_tests " +
                                  "--gtest_filter=" + testName;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;
        for (const auto& variable : variables) ::SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
        // Under a heavily loaded machine Wine now and then refuses a process start that
        // succeeds a moment later: a few tries, so a refusal means the program cannot start.
        for (int attempt = 0; attempt < kStartAttempts && !m_process; ++attempt) {
            if (attempt > 0) ::Sleep(200);
            PROCESS_INFORMATION info = {};
            if (::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &info)) {
                m_process = info.hProcess;
                ::CloseHandle(info.hThread);
            } else {
                m_startError = ::GetLastError();
            }
        }
        for (const auto& variable : variables) ::SetEnvironmentVariableA(variable.first.c_str(), nullptr);
        if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    }

    ~PeerProcess() {
        if (m_process) {
            if (::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process, 99);
            ::WaitForSingleObject(m_process, 10000);
            ::CloseHandle(m_process);
        }
        ::DeleteFileA(m_outputPath.c_str());
    }

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return m_process != nullptr; }
    // Why the last try to start it failed (0 when none did).
    DWORD StartError() const { return m_startError; }

    // The peer's exit code (0: its test passed), or -1 when it did not end within the time.
    long Wait(DWORD timeout) {
        if (!m_process || ::WaitForSingleObject(m_process, timeout) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(m_process, &code);
        return static_cast<long>(code);
    }

    // What the peer printed so far: shown when it failed.
    std::string Output() const {
        std::string text;
        HANDLE file = ::CreateFileA(m_outputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return text;
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
        ::CloseHandle(file);
        return text;
    }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }

    static constexpr int kStartAttempts = 3;

    HANDLE m_process = nullptr;
    DWORD m_startError = 0;
    std::string m_outputPath;
};

}  // namespace kv_test
