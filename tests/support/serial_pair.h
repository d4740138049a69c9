// Two joined serial lines for tests and benchmarks under Wine: serial-pair.sh makes socat's
// pair of pseudo terminals and maps them into this program's Wine prefix as two COM ports.
// Each object makes its own pair and removes it again. The script's path and a work folder
// come from the build: the program defines KV_SERIAL_PAIR_SCRIPT and KV_SERIAL_PAIR_WORK.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

#include "support/wait.h"

namespace kv_test {

class Serial_Pair {
public:
    // Starts the script and waits until the ports are there (or it failed).
    explicit Serial_Pair(DWORD lifetimeSeconds = 120) {
        static int count = 0;
        m_dir = std::string(KV_SERIAL_PAIR_WORK) + "/" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count);
        ::CreateDirectoryA(WindowsPath(KV_SERIAL_PAIR_WORK).c_str(), nullptr);
        ::CreateDirectoryA(WindowsPath(m_dir).c_str(), nullptr);
        ::DeleteFileA(WindowsPath(m_dir + "/state").c_str());
        std::string commandLine = "\"" + std::string(KV_SERIAL_PAIR_SCRIPT) + "\" \"" + m_dir + "\" " + std::to_string(lifetimeSeconds);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            m_failure = "cannot run serial-pair.sh: this needs Wine, which runs Unix programs";
            return;
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        const bool reported = WaitUntil(
            [&] {
                std::ifstream in(WindowsPath(m_dir + "/state"));
                std::string word;
                if (!(in >> word)) return false;
                if (word == "ready" && in >> m_ports[0] >> m_ports[1]) return true;
                std::string rest;
                std::getline(in, rest);
                m_failure = word + rest;
                return true;
            },
            10000);
        if (!reported) m_failure = "serial-pair.sh did not report within 10 s";
    }

    // Asks the script to remove the ports and stop socat.
    ~Serial_Pair() { std::ofstream(WindowsPath(m_dir + "/stop")) << "stop\n"; }

    Serial_Pair(const Serial_Pair&) = delete;
    Serial_Pair& operator=(const Serial_Pair&) = delete;

    bool Ready() const { return m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }
    // "\\.\COMn" of one end (0 or 1).
    std::string PortName(int end) const { return "\\\\.\\COM" + std::to_string(m_ports[end]); }
    // Opens one end for overlapped transfers; INVALID_HANDLE_VALUE when it cannot.
    HANDLE Open(int end) const { return OpenPort(PortName(end)); }

    static HANDLE OpenPort(const std::string& name) {
        return ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                             nullptr);
    }

    static std::string WindowsPath(const std::string& unixPath) {
        std::string path = "Z:" + unixPath;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

private:
    std::string m_dir;
    std::string m_failure;
    int m_ports[2] = {0, 0};
};

}  // namespace kv_test
