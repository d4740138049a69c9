// Deploy_Link_Channel: the task that serves one named channel of the link. Its own thread
// writes the requests posted to it onto the channel, each in the channel form (factory id,
// " ,", the request, the resync marker), and its receiver thread reads the requests that
// arrive, rebuilds each from the request factory and runs it with this task as its target.
// A request the receiver cannot build or read is skipped to the next marker and answered
// with Request_Link_Fail carrying its factory id; the channel goes on with the next one.
//
// A send that fails (the channel closed, the link broke) ends the task: it is logged and the
// task stops itself; the peer sees the channel close.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/stm_link_channel.h"
#include "classes/win32/tasks/deploy_base.h"

class Link;
class LinkChannel;
class Deploy_Link_Channel;

// The thread that reads the requests arriving on its owner's channel.
class Deploy_Link_Channel_Receive : public Thd_Worker {
public:
    explicit Deploy_Link_Channel_Receive(Deploy_Link_Channel& owner);
    ~Deploy_Link_Channel_Receive() override;

    // Sets the running flag and starts the thread.
    bool Start();
    // Clears the running flag and breaks a blocked read.
    void Stop() override;
    // Stops the thread and waits for its end, stopping it again while it waits: a stop only
    // breaks a read that already waits, and it drops what the channel holds, so a reader it
    // found between two reads of one request would wait for the rest of that request for as
    // long as the link lasts. Not from the thread itself.
    void StopAndWait();
    // Set from Start until Stop: still set once the thread has ended means the loop ended by
    // itself (the channel closed or lost its place).
    bool IsRunning() const { return m_running.load(); }

protected:
    int Run() override;
    // Tells the owner that reading has ended.
    int ExitInstance() override;

private:
    Deploy_Link_Channel& m_owner;
    std::atomic<bool> m_running;
};

class Deploy_Link_Channel : public Deploy_Base, public Deploy_Link_Channel_Interface {
public:
    // The priority the task's channel is opened with.
    static constexpr int kChannelPriority = 1;

    explicit Deploy_Link_Channel(const CString& channelName);
    // Closes. A subclass that overrides OnReceiverEnded or what its requests use closes in
    // its own destructor, so that no thread reaches it half destroyed.
    ~Deploy_Link_Channel() override;

    const CString& GetChannelName() const { return m_channelName; }
    LinkChannel* GetChannel() const { return m_channel; }
    // The link the task was opened on (null before Open); its requests open further
    // channels there.
    Link* GetLink() const { return m_link; }
    bool IsReceiverRunning() const { return m_receiver.IsRunning(); }

    // ---- Overridables, added ------------------------------------------------------------
    // Queues a copy of the request for the peer (false when its Prepare declined).
    virtual bool Post(const Request_Base& request);
    // Opens the channel of the task's name on the link (false when the link refuses it),
    // starts the task thread and the receiver; true when the receiver started.
    virtual bool Open(Link* link);
    // Stops the receiver and the task thread and waits for them (not for the calling thread
    // itself), then lets go of the channel.
    virtual void Close();
    // On the task thread: writes one request to the channel and flushes. A failed stream:
    // Exc_Communication_Error.
    virtual void Send(const Request_Base& request);
    // The receiver's loop has ended (called on its thread); IsReceiverRunning still true
    // means it ended by itself, not through Close.
    virtual void OnReceiverEnded() {}

    // Deploy_Link_Channel_Interface: answers from the reading loop go out through the queue.
    void SendRequest(const Request_Base& request) override { Post(request); }

    // Breaks a blocked write, then stops the task thread.
    void Stop() override;

protected:
    // Writes every queued request; a failed send stops the task.
    bool Process() override;
    Request_Target* GetRequestTarget() override { return this; }

private:
    friend class Deploy_Link_Channel_Receive;

    CString m_channelName;
    Link* m_link;                // not owned
    LinkChannel* m_channel;      // one reference held while open
    Stm_Link_Channel m_out;      // the task thread's
    Stm_Link_Channel m_in;       // the receiver's
    Deploy_Link_Channel_Receive m_receiver;
};
