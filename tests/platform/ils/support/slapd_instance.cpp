#include "slapd_instance.h"

#include <winsock2.h>
#include <windows.h>

namespace kv_test {

const char* const kDirectoryBase = "ou=directory,dc=kestravon,dc=test";
const char* const kDirectoryManager = "cn=admin,dc=kestravon,dc=test";
const char* const kDirectoryPassword = "secret";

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

Slapd_Instance::Slapd_Instance() : m_unixFolder(NewWorkFolder("slapd")) {}

Slapd_Instance::~Slapd_Instance() {
    if (m_running) Stop();
}

std::string Slapd_Instance::ServerName() const { return "127.0.0.1:" + std::to_string(m_port); }

::testing::AssertionResult Slapd_Instance::Run(const std::string& arguments, const char* expectedState) {
    std::string state;
    return RunUnixScript(KV_ILS_SLAPD_SCRIPT, arguments, m_unixFolder + "/state", expectedState, state);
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
