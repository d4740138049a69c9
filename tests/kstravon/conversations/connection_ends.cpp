/*
 * Runs the conversations over real loopback sockets, one object per end. An end attaches its
 * socket to a Comm, opens the stream on that Comm, and hands the stream to a conversation whose
 * finish is reported through the Recording_Manager. The Run functions execute the conversation and
 * then wait for the manager's end event, so an end and its manager must stay alive until they
 * return. AnswerNextCall takes another way in: it passes the raw accepted socket on in a hand-off
 * and lets the receiver record the outcome.
 */
#include "connection_ends.h"

#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_doorman_answer.h"
#include "conversations/cnv_kestravon_originate.h"

namespace kv_test {

Calling_End::Calling_End(int port) : m_socket(ConnectLoopback(port)) {
    // A failed dial leaves the Comm unattached and the stream unopened; IsConnected tells this
    // case.
    if (m_socket == INVALID_SOCKET) return;
    comm.Attach(m_socket);
    stream.Open(&comm);
}

Calling_End::~Calling_End() {
    // Taken down in the reverse order of the constructor: the stream uses the Comm and the Comm
    // the socket, so the socket is closed last.
    stream.Close();
    comm.Detach();
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
}

::testing::AssertionResult Calling_End::RunChain(Recording_Manager& manager, DWORD patienceMs) {
    Cnv_Kestravon_Originate handshake(&manager, &stream, Cnv_Kestravon_Originate::kInitialState, false);
    handshake.execute();
    if (manager.WaitForEnd(patienceMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the calling side's chain did not end";
}

Answering_End::Answering_End(SOCKET accepted) : m_socket(accepted) {
    if (m_socket == INVALID_SOCKET) return;
    comm.Attach(m_socket);
    stream.Open(&comm);
}

Answering_End::~Answering_End() {
    stream.Close();
    comm.Detach();
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
}

::testing::AssertionResult Answering_End::RunAuthentication(
    Recording_Manager& manager, DWORD patienceMs, std::shared_ptr<Cnv_Proven_Caller> provenCaller) {
    Cnv_Authenticate authenticate(&manager, &stream, Cnv_Authenticate::kInitialState, Cnv_Authenticate::Answering,
                                  false);
    // Given before execute, which runs the authentication; null means no earlier proof.
    authenticate.setProvenCaller(std::move(provenCaller));
    authenticate.execute();
    if (manager.WaitForEnd(patienceMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the answering side's chain did not end";
}

::testing::AssertionResult RunCallerAuthentication(Calling_End& caller, Recording_Manager& manager) {
    Cnv_Authenticate authenticate(&manager, &caller.stream, Cnv_Authenticate::kInitialState,
                                  Cnv_Authenticate::Originating, false);
    authenticate.execute();
    if (manager.WaitForEnd(60000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the calling side's authentication did not end";
}

bool AnswerNextCall(Loopback_Listener& listener, Recording_Receiver& receiver) {
    SOCKET accepted = listener.Accept();
    if (accepted == INVALID_SOCKET) return false;
    Utl_HandOff handOff;
    handOff.Set(static_cast<std::uintptr_t>(accepted), Utl_HandOff::ListenSocket);
    Cnv_Doorman_Answer answer(handOff, &receiver, Cnv_Doorman_Answer::kInitialState, false);
    answer.execute();
    // True says that a call was taken, not that the handshake succeeded; the receiver shows that.
    return true;
}

}  // namespace kv_test
