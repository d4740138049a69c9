/*
 * Runs the misbehaving server's script and controls it through files in a work folder of its own.
 * Start waits for the state file to announce the port, which ServerName then gives to clients.
 * Stop creates a file named "stop" and polls the state file until it says "stopped".
 */
#include "scripted_ldap_server.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/wait.h"
#include "unix_script.h"

namespace kv_test {

const char* Scripted_Ldap_Server::NameOf(Mode mode) {
    switch (mode) {
    case Mode::Stall: return "stall";
    case Mode::Silent: return "silent";
    case Mode::CutEntry: return "cut-entry";
    case Mode::Full: return "full";
    case Mode::OneSlot: return "one-slot";
    case Mode::WrongDn: return "wrong-dn";
    case Mode::Refer: return "refer";
    case Mode::Twin: return "twin";
    // Covers Mode::Entry, which has no case of its own.
    default: return "entry";
    }
}

Scripted_Ldap_Server::Scripted_Ldap_Server() : m_unixFolder(NewWorkFolder("scripted")) {}

Scripted_Ldap_Server::~Scripted_Ldap_Server() {
    if (m_running) Stop();
}

std::string Scripted_Ldap_Server::ServerName() const { return "127.0.0.1:" + std::to_string(m_port); }

::testing::AssertionResult Scripted_Ldap_Server::Start(Mode mode, int referTo) {
    std::string state;
    std::string arguments = "\"" + m_unixFolder + "\" " + NameOf(mode);
    // Zero means no server to refer to, and the argument is left out.
    if (referTo) arguments += " " + std::to_string(referTo);
    auto result = RunUnixScript(KV_ILS_SCRIPTED_SERVER, arguments, m_unixFolder + "/state", "listening ", state);
    if (!result)
        return ::testing::AssertionFailure()
               << result.message() << " (the script runs on /usr/bin/python3, which tools/install-deps installs)";
    // The script was started afresh and its line begins with the expected word, so "listening
    // 40123" gives 40123.
    m_port = std::atoi(state.c_str() + std::strlen("listening "));
    // Set only after a successful start, so the destructor doesn't wait for a server that never
    // reported.
    m_running = true;
    return result;
}

::testing::AssertionResult Scripted_Ldap_Server::Stop() {
    if (!m_running) return ::testing::AssertionSuccess();
    // Cleared before the wait, so the destructor doesn't repeat a stop that failed.
    m_running = false;
    // The temporary stream is closed at the end of this statement, before the polling starts.
    std::ofstream(WindowsPathOf(m_unixFolder + "/stop")).put('\n');
    if (kv_test::WaitUntil([this] { return ReadStateLine(m_unixFolder + "/state") == "stopped"; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the scripted server in " << m_unixFolder << " did not stop";
}

}  // namespace kv_test
