// The modem simulator for tests under Wine (modem-simulator.py): two simulated modems on one
// telephone line, reached as two COM ports of this program's Wine prefix. Each object starts
// its own simulator and stops it again. The script's path and a work folder come from the
// build: the program defines KV_MODEM_SIMULATOR_SCRIPT and KV_MODEM_SIMULATOR_WORK.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kv_test {

// The simulator's timings; the defaults keep tests quick (a real line rings each second).
struct Modem_Timings {
    double ringInterval = 0.25;
    int ringLimit = 8;
    double guard = 0.2;        // escape guard time, seconds
    double dialDelay = 0.1;
    double connectDelay = 0.1;
    int lifetimeSeconds = 180;
};

class Modem_Simulator {
public:
    static constexpr const char* kNumbers[2] = {"5550001", "5550002"};

    explicit Modem_Simulator(const Modem_Timings& timings = Modem_Timings()) : m_timings(timings) {
        static int count = 0;
        m_dir = std::string(KV_MODEM_SIMULATOR_WORK) + "/" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++count);
        ::CreateDirectoryA(WindowsPath(KV_MODEM_SIMULATOR_WORK).c_str(), nullptr);
        ::CreateDirectoryA(WindowsPath(m_dir).c_str(), nullptr);
        ::DeleteFileA(WindowsPath(m_dir + "/state").c_str());
        ::DeleteFileA(WindowsPath(m_dir + "/log").c_str());
        std::ostringstream commandLine;
        commandLine << "\"" << KV_MODEM_SIMULATOR_SCRIPT << "\" \"" << m_dir << "\" --lifetime "
                    << timings.lifetimeSeconds << " --ring-interval " << timings.ringInterval << " --ring-limit "
                    << timings.ringLimit << " --guard " << timings.guard << " --dial-delay " << timings.dialDelay
                    << " --connect-delay " << timings.connectDelay;
        std::string text = commandLine.str();
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!::CreateProcessA(nullptr, &text[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            m_failure = "cannot run modem-simulator.py: this needs Wine, which runs Unix programs, and python3";
            return;
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        for (int tries = 0; tries < 400; ++tries) {
            std::ifstream in(WindowsPath(m_dir + "/state"));
            std::string word;
            if (in >> word) {
                if (word == "ready" && in >> m_ports[0] >> m_ports[1]) return;
                std::string rest;
                std::getline(in, rest);
                m_failure = word + rest;
                return;
            }
            ::Sleep(25);
        }
        m_failure = "modem-simulator.py did not report within 10 s";
    }

    // Asks the simulator to remove its ports and end.
    ~Modem_Simulator() { std::ofstream(WindowsPath(m_dir + "/stop")) << "stop\n"; }

    Modem_Simulator(const Modem_Simulator&) = delete;
    Modem_Simulator& operator=(const Modem_Simulator&) = delete;

    bool Ready() const { return m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }
    const Modem_Timings& Timings() const { return m_timings; }
    // "COMn" of modem 0 (A) or 1 (B).
    std::string PortName(int modem) const { return "COM" + std::to_string(m_ports[modem]); }
    static std::string Number(int modem) { return kNumbers[modem]; }
    // Where the modem's carrier can be read (a Windows path).
    std::string CarrierFile(int modem) const { return WindowsPath(m_dir + "/carrier" + (modem ? "B" : "A")); }

    // Replaces the faults file: lines of "key value" (modem-simulator.py lists them).
    void SetFaults(const std::string& lines) const {
        std::ofstream(WindowsPath(m_dir + "/faults"), std::ios::trunc) << lines;
    }
    // What the modems were told and answered, one event a line ("A< ATZ", "A> OK", ...).
    std::string Log() const {
        std::ifstream in(WindowsPath(m_dir + "/log"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string WindowsPath(const std::string& unixPath) {
        std::string path = "Z:" + unixPath;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

private:
    Modem_Timings m_timings;
    std::string m_dir;
    std::string m_failure;
    int m_ports[2] = {0, 0};
};

}  // namespace kv_test
