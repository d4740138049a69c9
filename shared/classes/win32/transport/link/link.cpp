#include "classes/win32/transport/link/link.h"

#include <istream>
#include <memory>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/utl_deadline.h"
#include "classes/transport/link/link_block_input.h"

// ---- Threads -------------------------------------------------------------------------------

Link_Thread::Link_Thread() : m_link(nullptr), m_stream(nullptr), m_pipe(nullptr), m_stop(false) {
    // Members of the link, which waits for them and starts them again.
    m_bAutoDelete = FALSE;
}

void Link_Thread::Prepare(Link* link, Link_Stream* stream, LinkBlockPipe* pipe) {
    m_link = link;
    m_stream = stream;
    m_pipe = pipe;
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

// What one read of the connection brings, straight into the block. 0 when the stream failed
// or ended (its state says so).
int ReadAvailable(Link_Stream& stream, Gfc_Buffer& block) {
    const int count = stream.ReadLinkBytes(block.GetBuffer(Link::ReadBufferSize), Link::ReadBufferSize);
    block.SetLength(count);
    return count;
}

}  // namespace

LinkSendThread::LinkSendThread() { SetName("LinkSendThread"); }

void LinkSendThread::AbortTransfer() {
    if (m_pipe) m_pipe->Abort();
}

int LinkSendThread::Run() {
    Gfc_Buffer* block = nullptr;
    try {
        // Packets ready one after another go out together: they are gathered here, each
        // encrypted where it lies as it comes (while the writer refills the window it has
        // just emptied), and handed to the write thread in one block, sent in one call, once
        // no packet is ready or a block holds a channel's window, instead of two small writes
        // a packet (which the network would also hold back, waiting for acknowledgements). A
        // busy channel's whole window thus leaves in one write, while its writer refills it;
        // a short message that waits for an answer is not held back. While the write thread
        // sends a block, the next is gathered; with every block of the pipe on its way, this
        // thread waits for one to come back before it takes more packets.
        while (!IsStopping()) {
            if (block == nullptr) {
                block = m_pipe->TakeEmpty(Link::ThreadWaitMs);
                if (block == nullptr) continue;
                block->Reserve(Link::SendBlockSize + LinkPacket::HeaderLength + LinkPacket::MaxPayload);
            }
            const DWORD waitMs = block->GetLength() == 0 ? Link::ThreadWaitMs : 0;
            std::unique_ptr<LinkPacket> packet(NextPacketWithin(*m_link, waitMs));
            if (packet) {
                const int start = block->GetLength();
                packet->AppendTo(*block);
                m_stream->EncryptLinkBytes(block->GetBuffer(block->GetLength()) + start, block->GetLength() - start);
                if (block->GetLength() < Link::SendBlockSize) continue;
            }
            if (block->GetLength() > 0) {
                m_pipe->HandOn(block);
                block = nullptr;
            }
        }
    } catch (CException* e) {
        EndAfter(e, __LINE__);
    }
    if (block) m_pipe->GiveBack(block);
    return 0;
}

LinkWriteThread::LinkWriteThread() { SetName("LinkWriteThread"); }

void LinkWriteThread::AbortTransfer() {
    if (m_stream) m_stream->AbortLinkWrite();
    if (m_pipe) m_pipe->Abort();
}

int LinkWriteThread::Run() {
    try {
        while (!IsStopping()) {
            Gfc_Buffer* block = m_pipe->TakeFilled(Link::ThreadWaitMs);
            if (block == nullptr) continue;
            // A failed send leaves the block out of the pipe; the pipe is reset at the next start.
            m_stream->SendLinkBlock(*block);
            m_pipe->GiveBack(block);
        }
    } catch (CException* e) {
        EndAfter(e, __LINE__);
    }
    return 0;
}

LinkReadThread::LinkReadThread() { SetName("LinkReadThread"); }

void LinkReadThread::AbortTransfer() {
    if (m_stream) m_stream->AbortLinkRead();
    if (m_pipe) m_pipe->Abort();
}

int LinkReadThread::Run() {
    try {
        // A read that fails (the stream logs why) ends the input: the receive thread parses
        // what came before, then fails as its own read of the stream would have.
        while (!IsStopping()) {
            Gfc_Buffer* block = m_pipe->TakeEmpty(Link::ThreadWaitMs);
            if (block == nullptr) continue;
            if (ReadAvailable(*m_stream, *block) == 0) {
                m_pipe->GiveBack(block);
                break;
            }
            m_pipe->HandOn(block);
        }
    } catch (CException* e) {
        // The link is lost (every thread told to stop) before the receive thread can find the
        // end of the input, so that the failure is reported once, by this thread.
        EndAfter(e, __LINE__);
    }
    m_pipe->EndInput();
    return 0;
}

LinkReceiveThread::LinkReceiveThread() { SetName("LinkReceiveThread"); }

void LinkReceiveThread::AbortTransfer() {
    if (m_pipe) m_pipe->Abort();
}

int LinkReceiveThread::Run() {
    LinkBlockInput blocks(*m_pipe);
    std::istream input(&blocks);
    try {
        while (!IsStopping()) {
            std::unique_ptr<LinkPacket> packet(new LinkPacket);
            packet->Read(input);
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

Link::Link() : m_started(false), m_stream(nullptr), m_outgoing(PipeDepth), m_incoming(PipeDepth) {
    SetStartTick(ReadTickCounter());
}

Link::~Link() { Stop(); }

DWORD Link::ReadTickCounter() { return ::GetTickCount(); }

void Link::Start(Link_Stream& stream) {
    Osc_Lock lock(m_runLock);
    if (m_started) return;
    m_stream = &stream;
    // The reader fetches large pieces of the connection, each straight into a block of its
    // own: a read at least as large as the stream's buffer passes that buffer by.
    stream.PrepareForLink(StreamTimeoutMs, PartialReadWaitMs, ReadBufferSize);
    BeginSession();  // queues the bid before the receive thread runs
    m_started = true;
    m_outgoing.Reset();
    m_incoming.Reset();
    m_receiveThread.Prepare(this, &stream, &m_incoming);
    m_readThread.Prepare(this, &stream, &m_incoming);
    m_sendThread.Prepare(this, &stream, &m_outgoing);
    m_writeThread.Prepare(this, &stream, &m_outgoing);
    for (Link_Thread* thread : Threads()) {
        if (!thread->CreateThreadUnderCaller()) {
            lock.Unlock();
            Stop();
            EXC_THROW(new Exc_Communication_Error(ERROR_NOT_ENOUGH_MEMORY));
        }
    }
}

std::array<Link_Thread*, 4> Link::Threads() { return {&m_receiveThread, &m_readThread, &m_sendThread, &m_writeThread}; }

void Link::Stop() {
    Osc_Lock lock(m_runLock);
    if (!m_started) return;
    for (Link_Thread* thread : Threads()) thread->Stop();
    // The session and the stream go only once every thread has ended: a thread that did not
    // end within the wait is asked again (its transfer aborted anew) until it ends.
    for (Link_Thread* thread : Threads()) {
        thread->WaitForDeathAskingAgain(INFINITE, StopWaitMs, [thread] { thread->AbortAgain(); });
    }
    EndSession();
    m_stream = nullptr;
    m_started = false;
}

bool Link::WaitForThreadsToEnd(DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (Link_Thread* thread : Threads()) {
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        if (thread->WaitForDeath(left) != Thd_Base::Thd_Wait_Ended) return false;
    }
    return true;
}

void Link::ConnectionLost() {
    CloseAllChannels();
    for (Link_Thread* thread : Threads()) thread->Stop();
}
