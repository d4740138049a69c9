#include "conversations/utl_hand_off.h"

#include "classes/base/exc_logic.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/device/comm/comm.h"

namespace {
[[noreturn]] void ThrowUndefined(const char* where) {
    EXC_THROW(new Exc_Invalid_State(where, "The internal data is undefined."));
}
}  // namespace

namespace {
// The last answer may still be on its way out: a socket closed at once can drop it. The peer
// gets the end of the data first and then the close; what it still sends is read and dropped
// for a short while, so that the close is not a reset.
void CloseGracefully(SOCKET socket) {
    ::shutdown(socket, 1);  // no more sends
    const DWORD start = ::GetTickCount();
    char drained[512];
    while (::GetTickCount() - start < 2000) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval wait = {0, 100 * 1000};
        const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
        if (ready < 0) break;
        if (ready == 0) continue;
        if (::recv(socket, drained, sizeof drained, 0) <= 0) break;
    }
    ::closesocket(socket);
}
}  // namespace

Utl_HandOff::Utl_HandOff() : m_creationTick(::GetTickCount()) {}

bool Utl_HandOff::AttachToComm(Comm& comm) const {
    switch (m_kind) {
    case ModemCall: {
        CntTapi* call = reinterpret_cast<CntTapi*>(m_object);
        return call && comm.Attach(call->GetCommHandle());
    }
    case ListenSocket:
    case DirectorySocket:
        return comm.Attach(GetSocket());
    default:
        ThrowUndefined("Utl_HandOff::AttachToComm");
    }
}

bool Utl_HandOff::Interrupt() const {
    if (m_kind != ListenSocket && m_kind != DirectorySocket) return false;
    return GetSocket() != INVALID_SOCKET && ::shutdown(GetSocket(), 2) == 0;
}

void Utl_HandOff::Disconnect() {
    switch (m_kind) {
    case ModemCall: {
        CntTapi* call = reinterpret_cast<CntTapi*>(m_object);
        if (call) {
            call->HangUp();
            delete call;
        }
        break;
    }
    case ListenSocket:
    case DirectorySocket:
        if (GetSocket() != INVALID_SOCKET) CloseGracefully(GetSocket());
        break;
    default:
        ThrowUndefined("Utl_HandOff::Disconnect");
    }
    m_object = 0;
    m_kind = Empty;
}
