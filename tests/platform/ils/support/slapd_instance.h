// A throwaway OpenLDAP server on a loopback port of its own, run through ils-slapd.sh. The tests run
// under Wine, which starts the Unix script as a program of its own but does not wait for it:
// each command reports in a state file, which is polled. Every failure says why, so a missing
// slapd fails the test loudly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "unix_script.h"

namespace kv_test {

// The directory the server holds: an empty branch for users under the suffix, and the
// manager account that may write there.
extern const char* const kDirectoryBase;      // "ou=directory,dc=kestravon,dc=test"
extern const char* const kDirectoryManager;   // "cn=admin,dc=kestravon,dc=test"
extern const char* const kDirectoryPassword;  // "secret"

class Slapd_Instance {
public:
    Slapd_Instance();
    // Stops the server when it still runs.
    ~Slapd_Instance();
    Slapd_Instance(const Slapd_Instance&) = delete;
    Slapd_Instance& operator=(const Slapd_Instance&) = delete;

    // Starts an empty server on a free loopback port (the script picks it, and picks again
    // when another program takes it first).
    ::testing::AssertionResult Start();
    ::testing::AssertionResult Stop();
    // A paused server still accepts connections but answers nothing.
    ::testing::AssertionResult Pause();
    ::testing::AssertionResult Resume();

    int Port() const { return m_port; }
    // "127.0.0.1:PORT": the server name clients give.
    std::string ServerName() const;

private:
    ::testing::AssertionResult Run(const std::string& arguments, const char* expectedState);
    ::testing::AssertionResult Run(const std::string& arguments, const char* expectedState, std::string& state);

    std::string m_unixFolder;
    int m_port = 0;
    bool m_running = false;
};

}  // namespace kv_test
