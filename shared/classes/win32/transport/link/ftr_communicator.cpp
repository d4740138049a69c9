/*
 * Connects the send buffer and the chain's reads to the attached communications object, passing
 * the current time-outs with each transfer.
 */
#include "classes/win32/transport/link/ftr_communicator.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/comm.h"

Ftr_Communicator::Ftr_Communicator()
    : Ftr_Send_Buffer(SendBlock, ERROR_TIMEOUT),
      m_comm(nullptr),
      m_sendTimeout(DefaultSendTimeoutMs),
      m_receiveTimeout(DefaultReceiveTimeoutMs),
      m_partialReadWait(DefaultPartialReadWaitMs) {}

Ftr_Communicator::~Ftr_Communicator() = default;

// Time-outs go back to their defaults here, so set them after attaching.
void Ftr_Communicator::Attach(Comm* comm) {
    Detach();
    m_sendTimeout = DefaultSendTimeoutMs;
    m_receiveTimeout = DefaultReceiveTimeoutMs;
    m_partialReadWait = DefaultPartialReadWaitMs;
    m_comm = comm;
}

void Ftr_Communicator::Detach() {
    m_comm = nullptr;
    DropPending();
}

void Ftr_Communicator::RequireSink() const {
    if (m_comm.load() == nullptr) EXC_THROW(new Exc_Null_Ptr);
}

int Ftr_Communicator::SendToSink(const unsigned char* data, int length) {
    return m_comm.load()->Send(data, length, m_sendTimeout);
}

int Ftr_Communicator::Read(void* buffer, int maximum) {
    // Tested before RequireSink, so a bypassed stage can read without an object.
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    RequireSink();
    return m_comm.load()->Receive(static_cast<BYTE*>(buffer), maximum, m_receiveTimeout, m_partialReadWait);
}

bool Ftr_Communicator::AbortRead() {
    // Loaded once, so the null test and the call see the same pointer even if the owner detaches
    // in between; the object must outlive the call.
    Comm* comm = m_comm.load();
    return comm ? comm->AbortRead() : true;
}

bool Ftr_Communicator::AbortWrite() {
    Comm* comm = m_comm.load();
    return comm ? comm->AbortWrite() : true;
}
