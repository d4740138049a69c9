// Link: the multiplexed link over one connection's stream (a Link_Stream, normally the
// connection's Stm_Communicator): the
// channel table, control protocol and send schedule of LinkMultiplexer, driven by four worker
// threads in two pairs. LinkSendThread gathers and encrypts the packets the schedule hands out
// into blocks, which LinkWriteThread writes to the connection; LinkReadThread reads what the
// connection brings, which LinkReceiveThread parses into packets and hands to their channels.
// Each pair passes blocks through a pipe of a few (LinkBlockPipe), so that the work on the
// connection overlaps the rest. The connection manager starts the link once the connection is
// up and stops it before it hangs up.
//
// A failure of the stream on any thread (the peer hung up, the connection broke, a damaged
// packet header) makes the link unusable: every channel is closed (readers drain what they
// have, then fail; writers fail), the failure is logged to the process exception log, and
// all threads end. A read that fails ends the reader's input: the receive thread parses what
// came before, then fails as the read did. The link does not restart by itself; Stop and
// Start again on a new stream.
//
// Threads: Start and Stop from the owner's thread (not from a channel's user while it waits
// on the link); OpenChannel and channel use from any thread.
#pragma once

#include <array>
#include <atomic>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/link_block_pipe.h"
#include "classes/transport/link/link_multiplexer.h"
#include "classes/win32/base/thd_work.h"
#include "classes/win32/transport/link/link_stream.h"

class Link;

// What the link threads share: the link, the stream, the pipe to or from the thread's
// partner, the stop flag and the stop request.
class Link_Thread : public Thd_Worker {
public:
    Link_Thread();
    void Prepare(Link* link, Link_Stream* stream, LinkBlockPipe* pipe);
    // Sets the stop flag and makes a blocked read or write on the connection return.
    void Stop() override;
    bool IsStopping() const { return m_stop.load(); }
    // Makes a blocked read or write on the connection return once more (a stopping thread
    // that has not ended yet).
    void AbortAgain();

protected:
    // Ends the thread's work after a failure of the stream: quietly while stopping, else the
    // link loses its connection and the failure is logged.
    void EndAfter(CException* e, int line);
    virtual void AbortTransfer() = 0;

    Link* m_link;
    Link_Stream* m_stream;
    LinkBlockPipe* m_pipe;

private:
    std::atomic<bool> m_stop;
};

// Produces the outgoing pipe's blocks.
class LinkSendThread : public Link_Thread {
public:
    LinkSendThread();
    // Until stopped: the next packets of the schedule (waiting 250 ms at most), gathered and
    // encrypted into a block, which goes to the writer.
    int Run() override;

protected:
    void AbortTransfer() override;
};

// Consumes the outgoing pipe's blocks.
class LinkWriteThread : public Link_Thread {
public:
    LinkWriteThread();
    // Until stopped: the next block of the send thread, sent.
    int Run() override;

protected:
    void AbortTransfer() override;
};

// Produces the incoming pipe's blocks.
class LinkReadThread : public Link_Thread {
public:
    LinkReadThread();
    // Until stopped or the stream fails: what the next read of the connection brings, handed
    // on to the receive thread as a block. Then the end of its input.
    int Run() override;

protected:
    void AbortTransfer() override;
};

// Consumes the incoming pipe's blocks.
class LinkReceiveThread : public Link_Thread {
public:
    LinkReceiveThread();
    // Until stopped: a packet read from the reader's blocks and handed to its channel,
    // retried every 250 ms while the channel has no room.
    int Run() override;

protected:
    void AbortTransfer() override;
};

class Link : public LinkMultiplexer {
public:
    // The connection's time-outs while the link runs: practically none, as the threads wait
    // for data for as long as the connection lasts.
    static constexpr DWORD StreamTimeoutMs = 0x7FFFFFFE;
    // Over a serial line, where bytes trickle in; a reliable connection hands over what has
    // come at once (Link_Stream::PrepareForLink).
    static constexpr DWORD PartialReadWaitMs = 10;
    // Each thread looks at its stop flag at least this often.
    static constexpr DWORD ThreadWaitMs = 250;
    // How much the send thread gathers at most before the connection takes it (in one
    // piece: every send to the connection has a cost of its own): a channel's window, all a
    // busy channel's writer can have queued, plus the packet that crosses it.
    static constexpr int SendBlockSize = LinkChannel::SendWindow;
    // The most one read of the connection takes while the link runs: one of the peer's
    // fullest blocks. Each link holds PipeDepth such blocks; reading two blocks at once
    // was no quicker and held twice the memory.
    static constexpr int ReadBufferSize = SendBlockSize + LinkPacket::HeaderLength + LinkPacket::MaxPayload;
    // How long Stop waits for each thread.
    static constexpr DWORD StopWaitMs = 3000;
    // Blocks between the send thread and the writer, and between the reader and the receive
    // thread, at most: one worked on by each side and one waiting.
    static constexpr int PipeDepth = 3;

    Link();
    // Stops the link when it runs.
    ~Link() override;

    // Opens a session over the stream (not owned; it outlives the link's use of it): sets
    // its time-outs, makes the control channel, queues the bid and starts the threads (each
    // under the calling thread's family when that is one of ours). Does nothing when started.
    // A thread that cannot start: the session ends and Exc_Communication_Error is thrown.
    void Start(Link_Stream& stream);
    // Stops the threads, then drops the schedule and closes every channel. It waits until
    // all have ended (aborting their transfers again every 3000 ms): nothing is torn down
    // under a running thread. Does nothing when not started.
    void Stop();
    bool IsStarted() const { return m_started.load(); }
    // True once all threads have ended (after a failure or Stop), waiting up to timeoutMs.
    bool WaitForThreadsToEnd(DWORD timeoutMs);

    // From a link thread whose stream failed: closes every channel and asks every thread to
    // end.
    void ConnectionLost();

    Link_Stream* GetStream() const { return m_stream; }

protected:
    DWORD ReadTickCounter() override;

private:
    // The threads, in the order Stop waits for them.
    std::array<Link_Thread*, 4> Threads();

    // Guards Start and Stop.
    Osc_CriticalSection m_runLock;
    std::atomic<bool> m_started;
    Link_Stream* m_stream;
    // Before the threads that use them.
    LinkBlockPipe m_outgoing;
    LinkBlockPipe m_incoming;
    LinkReceiveThread m_receiveThread;
    LinkReadThread m_readThread;
    LinkSendThread m_sendThread;
    LinkWriteThread m_writeThread;
};
