#include "classes/win32/transport/link/ftr_communicator.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/comm.h"

Ftr_Communicator::Ftr_Communicator()
    : m_comm(nullptr),
      m_sendTimeout(DefaultSendTimeoutMs),
      m_receiveTimeout(DefaultReceiveTimeoutMs),
      m_partialReadWait(DefaultPartialReadWaitMs) {}

Ftr_Communicator::~Ftr_Communicator() = default;

void Ftr_Communicator::Attach(Comm* comm) {
    Detach();
    m_sendTimeout = DefaultSendTimeoutMs;
    m_receiveTimeout = DefaultReceiveTimeoutMs;
    m_partialReadWait = DefaultPartialReadWaitMs;
    m_comm = comm;
}

void Ftr_Communicator::Detach() {
    m_comm = nullptr;
    m_sendBuffer.Empty();
}

Comm& Ftr_Communicator::RequireComm(int line) const {
    Comm* comm = m_comm.load();
    if (comm == nullptr) Exc_Throw(new Exc_Null_Ptr, __FILE__, line);
    return *comm;
}

int Ftr_Communicator::Write(const void* data, int length) {
    if (GetBypass()) return PassToPushNext(data, length);
    RequireComm(__LINE__);
    if (length <= 0) return 0;
    m_sendBuffer.Append(data, length);
    if (m_sendBuffer.GetLength() >= SendBlock) Flush(1, 1);
    return length;
}

int Ftr_Communicator::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    return RequireComm(__LINE__).Receive(static_cast<BYTE*>(buffer), maximum, m_receiveTimeout, m_partialReadWait);
}

void Ftr_Communicator::Flush(const int& commit, const int& propagate) {
    if (!GetBypass()) {
        Comm& comm = RequireComm(__LINE__);
        if (m_sendBuffer.GetLength() > 0) {
            const int sent = comm.Send(m_sendBuffer, m_sendTimeout);
            if (sent > 0) m_sendBuffer.Remove(0, sent);
            if (m_sendBuffer.GetLength() > 0) EXC_THROW(new Exc_Communication_Error(ERROR_TIMEOUT));
        }
    }
    Ftr_Filter::Flush(commit, propagate);
}

void Ftr_Communicator::SendWhole(const void* data, int length) {
    if (GetBypass()) {
        PassToPushNext(data, length);
        Ftr_Filter::Flush(1, 1);
        return;
    }
    Comm& comm = RequireComm(__LINE__);
    if (m_sendBuffer.GetLength() > 0) {
        // Bytes left over from before (rarely any) go first, in the same write.
        if (length > 0) m_sendBuffer.Append(data, length);
        Flush(1, 0);
        return;
    }
    if (length <= 0) return;
    const int sent = comm.Send(static_cast<const BYTE*>(data), length, m_sendTimeout);
    const int taken = sent > 0 ? sent : 0;
    if (taken < length) {
        m_sendBuffer.Append(static_cast<const BYTE*>(data) + taken, length - taken);
        EXC_THROW(new Exc_Communication_Error(ERROR_TIMEOUT));
    }
}

bool Ftr_Communicator::AbortRead() {
    Comm* comm = m_comm.load();
    return comm ? comm->AbortRead() : true;
}

bool Ftr_Communicator::AbortWrite() {
    Comm* comm = m_comm.load();
    return comm ? comm->AbortWrite() : true;
}
