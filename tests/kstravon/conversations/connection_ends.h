// The two ends of the handshake as the tests run them over loopback TCP: the calling end (a
// socket, its Comm and the connection stream, as an entry's connection manager holds them) and
// the answering end (answer mode's accepted socket, handed to the answering conversation).
#pragma once

#include <afxsock.h>

#include <memory>

#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversation_test_support.h"
#include "conversations/cnv_proven_caller.h"

namespace kv_test {

class Calling_End {
public:
    // Dials the port and attaches the Comm and the stream.
    explicit Calling_End(int port);
    ~Calling_End();
    bool IsConnected() const { return m_socket != INVALID_SOCKET; }
    // The calling side's chain on this thread: the handshake inline, then authentication and
    // the rendezvous on a thread of their own; returns once the manager heard the end.
    ::testing::AssertionResult RunChain(Recording_Manager& manager, DWORD patienceMs = 60000);

    Comm comm;
    Stm_Communicator stream;

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// The answering entry's side after the hand-off: the accepted socket with its Comm and stream.
class Answering_End {
public:
    explicit Answering_End(SOCKET accepted);
    ~Answering_End();
    bool IsConnected() const { return m_socket != INVALID_SOCKET; }
    // Authentication (and the rendezvous) of the answering side, inline.
    // Given a caller that proved itself to answer mode, authentication goes on from its proof
    // (as for a new caller).
    ::testing::AssertionResult RunAuthentication(Recording_Manager& manager, DWORD patienceMs = 60000,
                                                 std::shared_ptr<Cnv_Proven_Caller> provenCaller = nullptr);

    Comm comm;
    Stm_Communicator stream;

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// The calling side's authentication alone (no handshake before it), inline.
::testing::AssertionResult RunCallerAuthentication(Calling_End& caller, Recording_Manager& manager);

// Answer mode's side: takes the next call of the listener and runs the answering handshake on
// it inline. The receiver gets the call when it succeeds. False when nobody called.
bool AnswerNextCall(Loopback_Listener& listener, Recording_Receiver& receiver);

}  // namespace kv_test
