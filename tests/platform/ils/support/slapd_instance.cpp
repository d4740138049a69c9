#include "slapd_instance.h"

#include <winsock2.h>
#include <windows.h>

#include <fstream>
#include <sstream>

namespace kv_test {

const char* const kDirectoryBase = "ou=directory,dc=kestravon,dc=test";
const char* const kDirectoryManager = "cn=admin,dc=kestravon,dc=test";
const char* const kDirectoryPassword = "secret";

namespace {

const DWORD kScriptWaitMs = 60000;

std::string ProgramBaseName() {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

std::string ReadStateFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::string WindowsPathOf(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

int FreeLoopbackPort() {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    int port = 0;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (s != INVALID_SOCKET && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s != INVALID_SOCKET) ::closesocket(s);
    ::WSACleanup();
    return port;
}

Slapd_Instance::Slapd_Instance() {
    static LONG s_count = 0;
    m_unixFolder = std::string(KV_ILS_SLAPD_WORK) + "/" + ProgramBaseName() + "-" +
                   std::to_string(::InterlockedIncrement(&s_count));
}

Slapd_Instance::~Slapd_Instance() {
    if (m_running) Stop();
}

std::string Slapd_Instance::ServerName() const { return "127.0.0.1:" + std::to_string(m_port); }

::testing::AssertionResult Slapd_Instance::Run(const std::string& arguments, const char* expectedState) {
    const std::string statePath = WindowsPathOf(m_unixFolder + "/state");
    ::DeleteFileA(statePath.c_str());
    std::string commandLine = "\"" + std::string(KV_ILS_SLAPD_SCRIPT) + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return ::testing::AssertionFailure()
               << "cannot run " << KV_ILS_SLAPD_SCRIPT << " (error " << ::GetLastError()
               << "); the directory tests need Wine, which runs Unix programs";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const ULONGLONG deadline = ::GetTickCount64() + kScriptWaitMs;
    std::string state;
    while (::GetTickCount64() < deadline) {
        state = ReadStateFile(statePath);
        if (!state.empty()) break;
        ::Sleep(50);
    }
    if (state.rfind(expectedState, 0) == 0) return ::testing::AssertionSuccess();
    if (state.empty()) state = "no answer within 60 s";
    return ::testing::AssertionFailure() << "ils-slapd.sh " << arguments << ": " << state;
}

::testing::AssertionResult Slapd_Instance::Start() {
    m_port = FreeLoopbackPort();
    if (m_port == 0) return ::testing::AssertionFailure() << "no free loopback port";
    auto result = Run("start \"" + m_unixFolder + "\" " + std::to_string(m_port), "running");
    m_running = static_cast<bool>(result);
    return result;
}

::testing::AssertionResult Slapd_Instance::Stop() {
    m_running = false;
    return Run("stop \"" + m_unixFolder + "\"", "stopped");
}

::testing::AssertionResult Slapd_Instance::Pause() { return Run("pause \"" + m_unixFolder + "\"", "paused"); }

::testing::AssertionResult Slapd_Instance::Resume() { return Run("resume \"" + m_unixFolder + "\"", "running"); }

}  // namespace kv_test
