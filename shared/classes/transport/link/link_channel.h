// LinkChannel: one named byte channel of the multiplexed link: a bounded queue of packets
// written by the channel's user and taken by the link's send thread, and a bounded queue of
// packets delivered by the link's receive thread and read by the user. Reads and writes
// block with millisecond time-outs; a full window makes a writer (or the delivering receive
// thread) wait until the other side takes data.
//
// Windows: a writer appends while fewer than 256 KB are outstanding, so up to 256 KB + 2047
// bytes can be queued; a delivery is accepted while no more than 256 KB are buffered, so up
// to 256 KB + 2048 bytes can wait for the reader. A window holds several of the link's send
// blocks, so that one busy channel keeps the connection full while its writer or reader is
// off doing its own work (compressing, writing a file); the windows are this side's alone
// (the packets on the wire stay at most 2048 bytes).
//
// Reference count: the link's channel table holds the first reference; every user and every
// ticket in the send schedule adds one. When a Release leaves only the table's reference on an
// open channel, the owner removes the channel from its table, closes it and releases that
// last reference; at 0 the channel deletes itself with whatever it still queues.
//
// Locks: the send lock guards the send side (flags, outstanding count, send queue); the
// receive lock guards the receive side. A writer, reader or delivery that must wait sleeps on
// its side's condition variable, which gives the lock up meanwhile; the side that makes room
// or brings data wakes it. Every packet of a busy channel passes between two threads this
// way, so the waits and wake-ups stay inside the process (no kernel event to set, reset and
// wait for). The link's own lock is taken before either. The open and hold flags are changed
// under both sides' locks in turn and may be read without a lock.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

#include "classes/base/osc_sync.h"
#include "classes/transport/link/link_packet.h"

class Gfc_Buffer;
class LinkChannel;

// What a channel asks of the link whose table holds it.
class LinkChannel_Owner {
public:
    virtual ~LinkChannel_Owner() = default;
    // The channel has queued data to send: give it a ticket in the send schedule.
    virtual void ScheduleChannel(LinkChannel* channel) = 0;
    // Only the table's reference is left on an open channel: remove it from the table,
    // close it (SetOpen(false)) and release the table's reference.
    virtual void RemoveChannel(LinkChannel* channel) = 0;
};

class LinkChannel {
public:
    static constexpr int SendWindow = 256 * 1024;
    static constexpr int ReceiveWindow = 256 * 1024;

    // Open and held, one reference (the table's). The owner may be null: a channel that
    // belongs to no link closes and deletes itself when only the first reference is left.
    LinkChannel(LinkChannel_Owner* owner, const CString& name, int priority = 1);
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    // Queues up to count bytes, waiting at the send window up to timeoutMs in all; returns
    // how many were queued (fewer after a time-out, an abort or a close). Null data throws
    // Exc_Bad_Parameter; a channel that is closed when the call starts throws
    // Exc_Communication_Error.
    int Write(const void* data, int count, DWORD timeoutMs);
    int Write(const Gfc_Buffer& data, DWORD timeoutMs);
    // As Write, but the data starts a packet of its own (a control message, a record).
    int WriteRecord(const void* data, int count, DWORD timeoutMs);
    // Reads up to count bytes, waiting up to timeoutMs in all; once a byte has arrived, a
    // nonzero interPacketTimeoutMs caps each further wait. Returns how many bytes were read
    // (0 after a time-out or an abort with nothing read). Buffered data is still read after
    // the channel was closed; a read that finds a closed channel with nothing buffered and
    // nothing read yet throws Exc_Communication_Error. Null destination: Exc_Bad_Parameter.
    int Read(void* destination, int count, DWORD timeoutMs, DWORD interPacketTimeoutMs);

    // The receive thread's side: queues a received packet (ownership passes on true), waiting
    // up to timeoutMs while the receive window is full; false on a time-out (the caller keeps
    // the packet). Null throws Exc_Bad_Parameter.
    bool Deliver(LinkPacket* packet, DWORD timeoutMs);
    // The send thread's side: the oldest queued packet (the caller owns it), or null, which
    // also ends the channel's turn in the send schedule.
    LinkPacket* TakeNextPacket();

    // Makes a blocked write return at once.
    void AbortWrite();
    // Drops every buffered packet and makes a blocked read return at once with what it has.
    void AbortRead();
    // Closing wakes a blocked reader (which then drains what is buffered) and aborts writes.
    void SetOpen(bool open);
    bool IsOpen() const { return m_open.load(); }
    // A held channel queues written data but is not offered to the sender; releasing the hold
    // of a channel with queued packets asks the link to schedule it.
    void SetHold(bool hold);
    bool IsHeld() const { return m_held.load(); }
    // Gives the notice once, when the channel's hold is first released: both ends have opened
    // the channel (the peer bound or acknowledged its number). At once, on the calling thread,
    // when it is released already; else on the thread that releases it, which may hold the
    // link's lock (a notice only posts). A later call replaces a notice not yet given.
    void NotifyWhenReleased(std::function<void()> notice);
    // About once every priority packets the channel is served; 0 counts as 1.
    void SetPriority(int priority);
    int GetPriority() const { return m_priority.load(); }

    long AddRef();
    // Returns the count left; the channel may be gone when it is 0 or 1.
    long Release();
    long GetReferenceCount() const { return m_references.load(); }

    const CString& GetName() const { return m_name; }
    LinkChannel_Owner* GetOwner() const { return m_owner; }
    // For the link and for tests; each takes its side's lock.
    bool IsScheduled();
    int GetBytesOutstanding();
    int GetBytesBuffered();

protected:
    // Deleted through Release only.
    virtual ~LinkChannel();

private:
    using Queue = std::deque<std::unique_ptr<LinkPacket>>;
    using Clock = std::chrono::steady_clock;

    // Moves offered bytes into the queue while the window has room, and wakes the offering
    // writer once it has queued them all.
    void QueueOffered() OSC_REQUIRES(m_sendLock);

    LinkChannel_Owner* const m_owner;
    const CString m_name;
    std::atomic<long> m_references;
    std::atomic<bool> m_open;
    std::atomic<bool> m_held;
    std::atomic<int> m_priority;

    // Send side.
    Osc_CriticalSection m_sendLock;
    bool m_sendAbort OSC_GUARDED_BY(m_sendLock);
    bool m_scheduled OSC_GUARDED_BY(m_sendLock);
    int m_outstanding OSC_GUARDED_BY(m_sendLock);
    // The rest of a write that waits at the full window: the sender queues it from here as
    // the window opens (null and 0 while no write waits so).
    const unsigned char* m_offered OSC_GUARDED_BY(m_sendLock);
    int m_offeredLeft OSC_GUARDED_BY(m_sendLock);
    Osc_Condition m_space;  // woken when the window opens or the write is aborted
    std::function<void()> m_releaseNotice OSC_GUARDED_BY(m_sendLock);
    Queue m_sendQueue OSC_GUARDED_BY(m_sendLock);

    // Receive side.
    Osc_CriticalSection m_receiveLock;
    bool m_receiveAbort OSC_GUARDED_BY(m_receiveLock);
    int m_buffered OSC_GUARDED_BY(m_receiveLock);
    Osc_Condition m_data;  // woken when data arrived, the read was aborted or the channel closed
    Osc_Condition m_room;  // woken when the reader made room or dropped what was buffered
    Queue m_receiveQueue OSC_GUARDED_BY(m_receiveLock);
    // The rest of the buffer of a read that waits on the empty queue: deliveries copy into
    // it (null and 0 while no read waits so).
    unsigned char* m_readInto OSC_GUARDED_BY(m_receiveLock);
    int m_readLeft OSC_GUARDED_BY(m_receiveLock);
    bool m_wakeOnArrival OSC_GUARDED_BY(m_receiveLock);  // the waiting read wants to hear of its first bytes at once
    Clock::time_point m_lastArrival OSC_GUARDED_BY(m_receiveLock);  // when a delivery last copied into the read's buffer
};
