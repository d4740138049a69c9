/*
 * Drives a slapd server through script commands that share one work folder and one state file.
 * Start learns the port from the script's answer, so Port and ServerName are useful only after it
 * succeeds. The other commands just wait for the word that confirms them.
 */
#include "slapd_instance.h"

#include <cstring>
#include <sstream>

namespace kv_test {

// The component's settings and the LDAP probe's bind both use these values, so they have to agree
// with the server's own configuration.
const char* const kDirectoryBase = "ou=directory,dc=kestravon,dc=test";
const char* const kDirectoryManager = "cn=admin,dc=kestravon,dc=test";
const char* const kDirectoryPassword = "secret";

Slapd_Instance::Slapd_Instance() : m_unixFolder(NewWorkFolder("slapd")) {}

Slapd_Instance::~Slapd_Instance() {
    if (m_running) Stop();
}

std::string Slapd_Instance::ServerName() const { return "127.0.0.1:" + std::to_string(m_port); }

::testing::AssertionResult Slapd_Instance::Run(const std::string& arguments, const char* expectedState,
                                               std::string& state) {
    return RunUnixScript(KV_ILS_SLAPD_SCRIPT, arguments, m_unixFolder + "/state", expectedState, state);
}

::testing::AssertionResult Slapd_Instance::Run(const std::string& arguments, const char* expectedState) {
    std::string state;
    return Run(arguments, expectedState, state);
}

::testing::AssertionResult Slapd_Instance::Start() {
    // The script chooses the port ("running PID PORT"): only it can keep trying until slapd
    // holds one.
    std::string state;
    auto result = Run("start \"" + m_unixFolder + "\"", "running ", state);
    if (!result) return result;
    // Set before the port is checked, so a server that started but gave an unusable line is still
    // stopped by the destructor.
    m_running = true;
    std::istringstream fields(state.substr(std::strlen("running ")));
    unsigned long pid = 0, port = 0;
    std::string rest;
    // Accepts exactly two numbers: "running 4711 40389" gives port 40389, while a missing port,
    // further text or a port outside 1 to 65535 fails.
    if (!(fields >> pid >> port) || (fields >> rest) || port == 0 || port > 65535)
        return ::testing::AssertionFailure() << "slapd reported no port: \"" << state << "\"";
    m_port = static_cast<int>(port);
    return result;
}

::testing::AssertionResult Slapd_Instance::Stop() {
    // Cleared first, so a failed stop isn't tried again by the destructor.
    m_running = false;
    return Run("stop \"" + m_unixFolder + "\"", "stopped");
}

::testing::AssertionResult Slapd_Instance::Pause() { return Run("pause \"" + m_unixFolder + "\"", "paused"); }

::testing::AssertionResult Slapd_Instance::Resume() { return Run("resume \"" + m_unixFolder + "\"", "running"); }

}  // namespace kv_test
