// Winsock for the calling thread, for as long as the object lives.
#pragma once

#include <winsock2.h>

namespace ils {

class Winsock_Use {
public:
    Winsock_Use() {
        WSADATA data;
        m_started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock_Use() {
        if (m_started) ::WSACleanup();
    }
    Winsock_Use(const Winsock_Use&) = delete;
    Winsock_Use& operator=(const Winsock_Use&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

}  // namespace ils
