#include "classes/win32/transport/link/link.h"

#include <iostream>
#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/link/stm_communicator.h"

namespace {

Stm_Communicator* CommunicatorOf(std::iostream* stream) { return dynamic_cast<Stm_Communicator*>(stream); }

}  // namespace

// ---- Threads -------------------------------------------------------------------------------

Link_Thread::Link_Thread() : m_link(nullptr), m_stream(nullptr), m_stop(false) {
    // Members of the link, which waits for them and starts them again.
    m_bAutoDelete = FALSE;
}

void Link_Thread::Prepare(Link* link, std::iostream* stream) {
    m_link = link;
    m_stream = stream;
    m_stop = false;
}

void Link_Thread::Stop() {
    if (m_stop.exchange(true)) return;
    AbortTransfer();
}

void Link_Thread::EndAfter(CException* e, int line) {
    if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown)) || IsStopping()) {
        e->Delete();
        return;
    }
    m_link->ConnectionLost();
    Exc_EndException(e, __FILE__, line);
}

LinkSendThread::LinkSendThread() { SetName("LinkSendThread"); }

void LinkSendThread::AbortTransfer() {
    if (Stm_Communicator* communicator = CommunicatorOf(m_stream)) communicator->AbortWrite();
}

int LinkSendThread::Run() {
    try {
        // Packets ready one after another go out together: they are gathered here and handed
        // to the stream in one piece (encrypted in one call, sent in one call) once nothing
        // else is ready or a block is full, instead of two small writes a packet (which the
        // network would also hold back, waiting for acknowledgements).
        Gfc_Buffer block;
        block.Reserve(Link::SendBlockSize + LinkPacket::HeaderLength + LinkPacket::MaxPayload);
        while (!IsStopping()) {
            std::unique_ptr<LinkPacket> packet(m_link->NextPacketToSend(block.GetLength() > 0 ? 0 : Link::ThreadWaitMs));
            if (packet) {
                packet->AppendTo(block);
                if (block.GetLength() < Link::SendBlockSize) continue;
            }
            if (block.GetLength() > 0) {
                m_stream->write(reinterpret_cast<const char*>(block.GetData()), block.GetLength());
                m_stream->flush();
                if (m_stream->fail()) EXC_THROW(new Exc_Communication_Error);
                block.Empty();
            }
        }
    } catch (CException* e) {
        EndAfter(e, __LINE__);
    }
    return 0;
}

LinkReceiveThread::LinkReceiveThread() { SetName("LinkReceiveThread"); }

void LinkReceiveThread::AbortTransfer() {
    if (Stm_Communicator* communicator = CommunicatorOf(m_stream)) communicator->AbortRead();
}

int LinkReceiveThread::Run() {
    try {
        while (!IsStopping()) {
            std::unique_ptr<LinkPacket> packet(new LinkPacket);
            packet->Read(*m_stream);
            while (!IsStopping()) {
                if (m_link->DeliverPacket(packet.get(), Link::ThreadWaitMs)) {
                    packet.release();  // the channel's now, or deleted
                    break;
                }
            }
        }
    } catch (CException* e) {
        EndAfter(e, __LINE__);
    }
    return 0;
}

// ---- Link ----------------------------------------------------------------------------------

Link::Link() : m_started(false), m_stream(nullptr) { SetStartTick(ReadTickCounter()); }

Link::~Link() { Stop(); }

DWORD Link::ReadTickCounter() { return ::GetTickCount(); }

void Link::Start(std::iostream& stream) {
    Osc_Lock lock(m_runLock);
    if (m_started) return;
    m_stream = &stream;
    stream << Stm_CommSendTimeout(StreamTimeoutMs) << Stm_CommReceiveTimeout(StreamTimeoutMs)
           << Stm_CommPartialReadWait(PartialReadWaitMs);
    // The receive thread reads whole packets: fetch them from the connection in large pieces
    // (unless bytes already read wait in the buffer: they may be the peer's first packets).
    Stm_IOFilter* filtered = dynamic_cast<Stm_IOFilter*>(&stream);
    if (filtered && filtered->GetStreambuf().in_avail() <= 0) filtered->GetStreambuf().SetBufferSize(ReadBufferSize);
    // The send thread flushes whenever no packet is ready: gather until then.
    if (Stm_Communicator* communicator = CommunicatorOf(&stream)) communicator->GetCommunicator().SetSendBlock(SendBlockSize);
    BeginSession();  // queues the bid before the receive thread runs
    m_started = true;
    m_receiveThread.Prepare(this, &stream);
    m_sendThread.Prepare(this, &stream);
    if (!m_receiveThread.CreateThreadUnderCaller() || !m_sendThread.CreateThreadUnderCaller()) {
        lock.Unlock();
        Stop();
        EXC_THROW(new Exc_Communication_Error(ERROR_NOT_ENOUGH_MEMORY));
    }
}

void Link::Stop() {
    Osc_Lock lock(m_runLock);
    if (!m_started) return;
    m_receiveThread.Stop();
    m_sendThread.Stop();
    m_receiveThread.WaitForDeath(StopWaitMs);
    m_sendThread.WaitForDeath(StopWaitMs);
    EndSession();
    m_stream = nullptr;
    m_started = false;
}

bool Link::WaitForThreadsToEnd(DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (Link_Thread* thread : {static_cast<Link_Thread*>(&m_receiveThread), static_cast<Link_Thread*>(&m_sendThread)}) {
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        if (thread->WaitForDeath(left) != Thd_Base::Thd_Wait_Ended) return false;
    }
    return true;
}

void Link::ConnectionLost() {
    CloseAllChannels();
    m_receiveThread.Stop();
    m_sendThread.Stop();
}
