// Winsock's start for the whole process.
#include <cstring>

#include "afxsock.h"

namespace {

// Started once, ended when the process ends (after every static object that may still close
// a socket).
struct KvWinsock {
    KvWinsock() { started = ::WSAStartup(MAKEWORD(1, 1), &data) == 0; }
    ~KvWinsock() {
        if (started) ::WSACleanup();
    }
    WSADATA data = {};
    bool started = false;
};

}  // namespace

BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData) {
    static KvWinsock winsock;
    if (lpwsaData) std::memcpy(lpwsaData, &winsock.data, sizeof winsock.data);
    return winsock.started ? TRUE : FALSE;
}
