#include "classes/transport/link/request_channel.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"

namespace {

std::atomic<DWORD> g_requestThreadReportMs{Request_Channel::kRequestThreadReportMs};

}  // namespace

DWORD Request_Channel::SetRequestThreadReportWait(DWORD waitMs) { return g_requestThreadReportMs.exchange(waitMs); }

Request_Channel::Request_Channel()
    : m_out(Stm_Filter_Streambuf::Writable), m_in(Stm_Filter_Streambuf::Readable), m_reading(false) {}

Request_Channel::~Request_Channel() {
    Close();
    // Freeing the object under a request thread would be worse than waiting for it.
    WaitForOwnThreadRequests(INFINITE);
}

void Request_Channel::Open(LinkChannel* channel) {
    Osc_Lock lock(m_sendLock);
    m_out.Open(channel);
    m_in.Open(channel);
    m_reading = channel != nullptr;
}

void Request_Channel::Close() {
    Osc_Lock lock(m_sendLock);
    m_reading = false;
    m_out.Close();
    m_in.Close();
}

void Request_Channel::SendRequest(const Request_Base& request) {
    Osc_Lock lock(m_sendLock);
    Request_WriteFramed(m_out, request);
}

Request_Read_End Request_Channel::ReadRequests(const Request_Thread_Starter& startThread) {
    // A closed channel is read to its end: what it still holds was sent before the close.
    auto keepReading = [this] { return m_reading.load(); };
    Request_Read_End end = Request_Read_End::StreamEnded;
    try {
        end = Request_ReadRequests(m_in, *this, keepReading, startThread);
    } catch (CException* e) {
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        // The answer to a bad request could not be sent: the channel is gone.
        Exc_EndException(e, __FILE__, __LINE__);
    }
    WaitForRequestThreads();
    return end;
}

void Request_Channel::WaitForRequestThreads() {
    if (WaitForOwnThreadRequests(g_requestThreadReportMs.load())) return;
    Exc_EndException(new Exc_Invalid_State("Request_Channel::ReadRequests",
                                           "requests on threads of their own still run after the channel's reading ended"),
                     __FILE__, __LINE__);
    WaitForOwnThreadRequests(INFINITE);
}

void Request_Channel::StopReading() {
    m_reading = false;
    m_in.AbortRead();
}
