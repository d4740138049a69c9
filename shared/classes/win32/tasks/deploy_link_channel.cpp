#include "classes/win32/tasks/deploy_link_channel.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/link/request_stream.h"
#include "classes/win32/transport/link/link.h"
#include "classes/win32/transport/link/thd_request.h"

// ---- The receiver ----------------------------------------------------------------------------

namespace {
// How often a stopping receiver is stopped again while its end is awaited.
constexpr DWORD kStopRepeatMs = 50;
}  // namespace

Deploy_Link_Channel_Receive::Deploy_Link_Channel_Receive(Deploy_Link_Channel& owner)
    : m_owner(owner), m_running(false) {
    SetName("Deploy_Link_Channel_Receive");
    m_bAutoDelete = FALSE;
}

Deploy_Link_Channel_Receive::~Deploy_Link_Channel_Receive() {
    if (m_hThread) StopAndWait();
}

bool Deploy_Link_Channel_Receive::Start() {
    m_running = true;
    if (CreateThreadUnderCaller()) return true;
    m_running = false;
    return false;
}

void Deploy_Link_Channel_Receive::Stop() {
    // The reading loop asks the flag before each request; a read that waits for the channel
    // is broken here (the stream belongs to the receiver's thread, so its state is left to it).
    m_running = false;
    m_owner.m_in.AbortRead();
}

void Deploy_Link_Channel_Receive::StopAndWait() {
    // The loop asks the flag only between requests: a stop that comes while the reader is
    // inside one (running it, or reading its body) is repeated until the reader finds it.
    Stop();
    WaitForDeathAskingAgain(INFINITE, kStopRepeatMs, [this] { Stop(); });
}

int Deploy_Link_Channel_Receive::Run() {
    auto keepReading = [this] {
        LinkChannel* channel = m_owner.m_in.GetChannel();
        return m_running.load() && channel && channel->IsOpen();
    };
    try {
        Request_ReadRequests(m_owner.m_in, m_owner, keepReading, Request_StartOwnThread);
    } catch (CException* e) {
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        Exc_EndException(e, __FILE__, __LINE__);
    }
    m_owner.m_in.clear();
    // Requests the loop started on threads of their own still run against the owner.
    m_owner.WaitForOwnThreadRequests(INFINITE);
    return 0;
}

int Deploy_Link_Channel_Receive::ExitInstance() {
    m_owner.OnReceiverEnded();
    return Thd_Worker::ExitInstance();
}

// ---- The task ------------------------------------------------------------------------------

Deploy_Link_Channel::Deploy_Link_Channel(const CString& channelName)
    : m_channelName(channelName), m_link(nullptr), m_channel(nullptr), m_out(Stm_Filter_Streambuf::Writable),
      m_in(Stm_Filter_Streambuf::Readable), m_receiver(*this) {
    SetName("Deploy_Link_Channel " + channelName);
}

Deploy_Link_Channel::~Deploy_Link_Channel() { Close(); }

bool Deploy_Link_Channel::Post(const Request_Base& request) { return Enqueue(request); }

bool Deploy_Link_Channel::Open(Link* link) {
    if (!link || m_channel) return false;
    try {
        m_channel = link->OpenChannel(m_channelName, kChannelPriority);
    } catch (CException* e) {
        Exc_EndException(e, __FILE__, __LINE__);
        m_channel = nullptr;
    }
    if (!m_channel) return false;
    m_link = link;
    m_out.Open(m_channel);
    m_in.Open(m_channel);
    if (!Start()) return false;
    return m_receiver.Start();
}

void Deploy_Link_Channel::Close() {
    if (m_receiver.m_hThread) {
        if (m_receiver.m_nThreadID != ::GetCurrentThreadId())
            m_receiver.StopAndWait();
        else
            m_receiver.Stop();
    }
    if (m_hThread) {
        Stop();
        if (!IsOwnThread()) WaitForDeath(INFINITE);
    }
    if (!IsOwnThread()) FlushRequests();
    WaitForOwnThreadRequests(INFINITE);
    m_in.Close();
    m_out.clear();
    m_out.Close();
    if (m_channel) {
        m_channel->Release();
        m_channel = nullptr;
    }
}

void Deploy_Link_Channel::Stop() {
    // A write that waits for the channel returns at once; the task thread then finds its
    // stream failed (only that thread touches the stream's state).
    if (IsOwnThread()) m_out.setstate(std::ios_base::badbit);
    m_out.AbortWrite();
    Deploy_Base::Stop();
}

void Deploy_Link_Channel::Send(const Request_Base& request) { Request_WriteFramed(m_out, request); }

bool Deploy_Link_Channel::Process() {
    if (!m_channel) return true;
    try {
        while (std::unique_ptr<Request_Base> request = TakeFront()) Send(*request);
    } catch (CException* e) {
        if (!e->IsKindOf(RUNTIME_CLASS(Exc_Communication_Error))) throw;
        Exc_EndException(e, __FILE__, __LINE__);
        Stop();
    }
    return true;
}
