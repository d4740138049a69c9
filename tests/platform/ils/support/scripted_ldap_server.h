// A directory server that misbehaves on purpose (misbehaving-ldap.py beside the tests): it
// stalls in the middle of a reply, never answers, closes in the middle of an entry, lets no
// connection (or only one) through its accept queue, answers with another user's entry or
// with two entries under the user's name, or refers its client to another server. Started
// for one test and stopped with the object; every connection to it is closed once Stop
// returns.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kv_test {

class Scripted_Ldap_Server {
public:
    // The script's modes (its header says what each does).
    enum class Mode { Stall, Silent, CutEntry, Full, OneSlot, WrongDn, Entry, Refer, Twin };

    Scripted_Ldap_Server();
    ~Scripted_Ldap_Server();
    Scripted_Ldap_Server(const Scripted_Ldap_Server&) = delete;
    Scripted_Ldap_Server& operator=(const Scripted_Ldap_Server&) = delete;

    // Refer sends its searches on to the server at 127.0.0.1:referTo.
    ::testing::AssertionResult Start(Mode mode, int referTo = 0);
    ::testing::AssertionResult Stop();

    // "127.0.0.1:PORT": the server name clients give.
    std::string ServerName() const;
    int Port() const { return m_port; }

    static const char* NameOf(Mode mode);

private:
    std::string m_unixFolder;
    int m_port = 0;
    bool m_running = false;
};

}  // namespace kv_test
