#include "classes/win32/transport/link/link.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/utl_deadline.h"

// ---- Threads -------------------------------------------------------------------------------

Link_Thread::Link_Thread() : m_link(nullptr), m_stream(nullptr), m_stop(false) {
    // Members of the link, which waits for them and starts them again.
    m_bAutoDelete = FALSE;
}

void Link_Thread::Prepare(Link* link, Link_Stream* stream) {
    m_link = link;
    m_stream = stream;
    m_stop = false;
}

void Link_Thread::Stop() {
    if (m_stop.exchange(true)) return;
    AbortTransfer();
}

void Link_Thread::AbortAgain() { AbortTransfer(); }

void Link_Thread::EndAfter(CException* e, int line) {
    if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown)) || IsStopping()) {
        e->Delete();
        return;
    }
    m_link->ConnectionLost();
    Exc_EndException(e, __FILE__, line);
}

namespace {

// The next packet to send within waitMs. A call that finds only channels that have run dry
// returns at once, with their tickets gone: the wait is taken up again until a packet comes
// or the time has passed.
LinkPacket* NextPacketWithin(Link& link, DWORD waitMs) {
    const Utl_Deadline deadline(waitMs);
    for (;;) {
        LinkPacket* packet = link.NextPacketToSend(deadline.Remaining());
        if (packet || deadline.Remaining() == 0) return packet;
    }
}

// How long the send thread waits for the next packet with `gathered` bytes in its block.
DWORD GatherWait(int gathered) {
    if (gathered == 0) return Link::ThreadWaitMs;
    return gathered >= LinkChannel::SendWindow ? Link::GatherWaitMs : 0;
}

}  // namespace

LinkSendThread::LinkSendThread() { SetName("LinkSendThread"); }

void LinkSendThread::AbortTransfer() {
    if (m_stream) m_stream->AbortLinkWrite();
}

int LinkSendThread::Run() {
    try {
        // Packets ready one after another go out together: they are gathered here, each
        // encrypted where it lies as it comes (while the writer refills the window it has
        // just emptied), and handed to the stream in one piece, sent in one call, once nothing
        // else came within the gather wait or a block is full, instead of two small writes a
        // packet (which the network would also hold back, waiting for acknowledgements). A
        // busy channel's writer may queue only a window's worth: once a block holds that much,
        // the wait lets the writer refill the window this thread has just emptied, so that a
        // stream of data leaves in whole blocks and not in one write (with system calls of
        // its own) for every window. Less than a window goes at once: a short message that
        // waits for an answer is not held back.
        Gfc_Buffer block;
        block.Reserve(Link::SendBlockSize + LinkPacket::HeaderLength + LinkPacket::MaxPayload);
        while (!IsStopping()) {
            std::unique_ptr<LinkPacket> packet(NextPacketWithin(*m_link, GatherWait(block.GetLength())));
            if (packet) {
                const int start = block.GetLength();
                packet->AppendTo(block);
                m_stream->EncryptLinkBytes(block.GetBuffer(block.GetLength()) + start, block.GetLength() - start);
                if (block.GetLength() < Link::SendBlockSize) continue;
            }
            if (block.GetLength() > 0) {
                m_stream->SendLinkBlock(block);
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
    if (m_stream) m_stream->AbortLinkRead();
}

int LinkReceiveThread::Run() {
    try {
        while (!IsStopping()) {
            std::unique_ptr<LinkPacket> packet(new LinkPacket);
            packet->Read(m_stream->GetLinkInput());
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

void Link::Start(Link_Stream& stream) {
    Osc_Lock lock(m_runLock);
    if (m_started) return;
    m_stream = &stream;
    // The receive thread reads whole packets: fetch them from the connection in large pieces.
    stream.PrepareForLink(StreamTimeoutMs, PartialReadWaitMs, ReadBufferSize);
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
    // The session and the stream go only once both threads have ended: a thread that did not
    // end within the wait is asked again (its transfer aborted anew) until it ends.
    for (Link_Thread* thread : {static_cast<Link_Thread*>(&m_receiveThread), static_cast<Link_Thread*>(&m_sendThread)}) {
        thread->WaitForDeathAskingAgain(INFINITE, StopWaitMs, [thread] { thread->AbortAgain(); });
    }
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
