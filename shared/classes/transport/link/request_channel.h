// Request_Channel: one link channel that carries requests both ways: any thread may send (one
// at a time, in the channel form of request_stream.h), and one reader thread runs the reading
// loop, with this object as the target of what it reads. A delivery task that talks through a
// channel derives from it or holds one.
//
// Sending and reading use separate streams over the same channel, so a request being written
// never mixes with the reader's answers.
//
// A request read here that runs on a thread of its own keeps this object as its target after
// the reading loop moved on. The loop waits for those threads before it returns, so an owner
// that waits for its reader before deleting the channel object (as it must) never deletes it,
// or what a subclass adds to it, under one of them. A request has no way to be asked to stop,
// so the loop waits for it to end: a thread still running after the report wait is logged as
// overdue, and then awaited all the same.
#pragma once

#include <atomic>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/request_stream.h"
#include "classes/transport/link/stm_link_channel.h"

class LinkChannel;

class Request_Channel : public Deploy_Link_Channel_Interface {
public:
    // How long the end of the reading loop waits for the request threads it started before
    // it reports them as overdue.
    static constexpr DWORD kRequestThreadReportMs = 10000;
    // For tests that must not wait the full report wait; returns the previous value.
    static DWORD SetRequestThreadReportWait(DWORD waitMs);

    Request_Channel();
    // Closes, then waits for request threads still running against this object (the loop
    // did not end normally or never ran here); their sends fail at once on the closed channel.
    ~Request_Channel() override;
    Request_Channel(const Request_Channel&) = delete;
    Request_Channel& operator=(const Request_Channel&) = delete;

    // Both streams hold a reference on the channel (the caller keeps its own); reading may
    // begin.
    void Open(LinkChannel* channel);
    // Sends what is pending and lets go of the channel. Not while the reader runs.
    void Close();
    LinkChannel* GetChannel() const { return m_in.GetChannel(); }

    // Framed, under the send lock. Exc_Communication_Error when the stream fails (the
    // channel closed); later sends fail too.
    void SendRequest(const Request_Base& request) override;

    // The reading loop (request_stream.h) until StopReading, the channel's close or a lost
    // marker, then the wait for the request threads it started with startThread (see above).
    // A failure to answer a bad request ends it as StreamEnded.
    Request_Read_End ReadRequests(const Request_Thread_Starter& startThread);
    // From any thread: the loop ends at its next request or wait. A stop that comes while
    // the reader is between two reads of the channel may find it waiting again: whoever
    // waits for the reader repeats the stop until it has ended.
    void StopReading();
    // Until StopReading or Close.
    bool IsReading() const { return m_reading.load(); }

private:
    // The end of the reading loop: until no request it started runs on its own thread.
    void WaitForRequestThreads();

    Osc_CriticalSection m_sendLock;
    Stm_Link_Channel m_out OSC_GUARDED_BY(m_sendLock);
    Stm_Link_Channel m_in;   // the reader's
    std::atomic<bool> m_reading;
};
