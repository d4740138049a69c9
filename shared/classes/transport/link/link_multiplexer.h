// LinkMultiplexer: the link without its threads: the table of named channels with their
// numbers, the "Control" channel's protocol (link_control.h) and the send schedule
// (link_schedule.h). The link (win32/link.h) adds the send and receive threads that call
// NextPacketToSend and DeliverPacket over a connection's stream; tests drive both directly.
//
// Channels and numbers. Both ends open a channel by name; the end that won the arbitration
// (the assigner) numbers it (2 to 94) and announces "C <n> <name>"; the other end binds the
// name to that number and answers "c <n> <name>"; each end's channel stays held (queues but
// sends nothing) until the other end has bound it. A name announced by the peer but not yet
// opened here waits, held, in the table: it holds only the table's reference, is given its
// first user reference when opened here, and is closed with the rest at the end.
//
// Re-opening a name. There is no close message: each end forgets a channel when its own
// users let go. So that an end can open a name again while the other end still holds it,
// both ends remember for the whole session the number each name had, and a name opened
// again takes its old number back when that number is free: the assigner announces it
// again with "C", the other end binds it again (also when it still held the name, under that
// number or another) and answers "c"; the other end, opening again a name the assigner
// numbered before, binds it at once and says "c". The assigner prefers numbers no name is
// remembered under. A "C" that gives a name a number another channel holds here closes that
// stale channel: the assigner hands a number out only after its own channel was gone.
//
// Input from the peer is checked, never trusted: a control message that does not parse,
// an "A" of another version or one after the ticks differed once, a "C" reaching the assigner or a "c" reaching the other end,
// a "c" for a number and name that do not go together here, a "C" for the control channel:
// each is dropped and logged to the process exception log. Data for a number no channel
// holds, or for a name the peer announced but nobody here opened, is dropped.
//
// Locks: the link lock guards the table, the schedule, the remembered numbers, the flags and
// the control parser; it is taken before a channel's own locks. Packets are delivered to a
// channel outside the link lock, so one channel whose reader is slow does not hold up the
// send side, schedule requests or opens while the receive thread waits for room.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/base/gfcdict.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/link/link_control.h"
#include "classes/transport/link/link_schedule.h"

class LinkMultiplexer : public LinkChannel_Owner {
public:
    // How long a control message waits for room in the control channel.
    static constexpr DWORD ControlWriteTimeoutMs = 250;

    LinkMultiplexer();
    // Ends the session.
    ~LinkMultiplexer() override;
    LinkMultiplexer(const LinkMultiplexer&) = delete;
    LinkMultiplexer& operator=(const LinkMultiplexer&) = delete;

    // ---- Session -------------------------------------------------------------------------
    // Usable, not the assigner, packet count 0, no remembered numbers; "Control" made,
    // numbered 1 and released, and the bid "A 1 <start tick>" queued on it, before anything
    // the peer sent can be handled (a peer's bid handled first would make this end answer a
    // tie with a new tick and then send its old one, and the two ends would compare different
    // pairs of ticks). An open session is ended first.
    void BeginSession();
    // Drops every ticket, lets go of the control channel and closes every channel.
    void EndSession();

    // ---- Channels ------------------------------------------------------------------------
    // The channel of that name with one reference for the caller (released with
    // LinkChannel::Release). Priority p: served about once every p packets; 0 counts as 1.
    // Exc_Communication_Error on an unusable link, for a name already opened here, and when
    // all 93 numbers are in use on the assigner (nothing is left behind then).
    // Exc_Bad_Parameter for a name that cannot travel (link_control.h).
    LinkChannel* OpenChannel(const CString& name, int priority);
    // A communications error: unusable, every channel closed (readers drain what they have,
    // then fail; writers fail).
    void CloseAllChannels();

    // ---- For the channels (LinkChannel_Owner) ------------------------------------------------
    void ScheduleChannel(LinkChannel* channel) override;
    void RemoveChannel(LinkChannel* channel) override;

    // ---- For the send and receive threads ------------------------------------------------
    // Waits up to timeoutMs for a ticket; the next packet to write (owned by the caller,
    // stamped with its channel's number) or null. Not from under the link lock (the wait
    // gives the lock up, which it cannot while it is held twice).
    LinkPacket* NextPacketToSend(DWORD timeoutMs);
    // Hands a received packet on: channel 1 to the control parser, others to their channel
    // (waiting up to timeoutMs for room). True when the packet was taken or dropped (it is
    // then deleted or owned by the channel); false when the channel had no room in time (the
    // caller keeps the packet and tries again).
    bool DeliverPacket(LinkPacket* packet, DWORD timeoutMs);

    // ---- State ---------------------------------------------------------------------------
    bool IsUsable() const { return m_usable.load(); }
    bool IsAssigner() const { return !m_notAssigner.load(); }
    DWORD GetStartTick() const { return m_startTick.load(); }
    // Bids sent this session (more than one after ties).
    int GetBidCount() const { return m_bidCount.load(); }
    DWORD GetPacketCount() const { return m_packetCounter.load(); }
    // The number of the channel in the table (0: not yet numbered), -1 when it is not there.
    int GetChannelNumber(LinkChannel* channel);
    // Entries in the table, the control channel among them.
    int GetChannelCount();

protected:
    // The tick counter: a tied bid takes its new start tick from it.
    virtual DWORD ReadTickCounter();
    // The start tick a new link bids with.
    void SetStartTick(DWORD tick) { m_startTick = tick; }

private:
    struct Entry {
        int number = 0;
        bool local = false;  // opened here (else only announced by the peer)
    };
    using Table = Gfc_Dictionary<Entry, LinkChannel*>;

    // Table operations.
    int IndexOf(LinkChannel* channel) const OSC_REQUIRES(m_lock);
    int IndexOfName(const CString& name) const OSC_REQUIRES(m_lock);
    int IndexOfNumber(int number) const OSC_REQUIRES(m_lock);
    void Add(LinkChannel* channel, int number, bool local) OSC_REQUIRES(m_lock);
    // Removes the entry, closes the channel and releases the table's reference.
    void RemoveAt(int index) OSC_REQUIRES(m_lock);
    // The first number from the last given on (after 94 back to 2) that no channel holds,
    // preferring numbers no other name is remembered under; 0 when all 93 are in use.
    int NextFreeNumber(const CString& forName) OSC_REQUIRES(m_lock);
    // The remembered number of the name when no channel holds it now, else 0.
    int RememberedFreeNumber(const CString& name) const OSC_REQUIRES(m_lock);
    void Remember(const CString& name, int number) OSC_REQUIRES(m_lock);
    // Whether another name than forName is remembered under the number.
    bool IsRememberedForOther(int number, const CString& forName) const OSC_REQUIRES(m_lock);
    // Gives the entry a number: the remembered one or the next free one; false when none.
    bool NumberEntry(int index) OSC_REQUIRES(m_lock);
    void CloseAllChannelsLocked() OSC_REQUIRES(m_lock);

    // Queues the arbitration bid on the control channel.
    void SendBid() OSC_REQUIRES(m_lock);
    void WriteControl(const std::string& message) OSC_REQUIRES(m_lock);
    void Announce(int index) OSC_REQUIRES(m_lock);
    void OnControlMessage(const LinkPacket& packet) OSC_REQUIRES(m_lock);
    void OnBid(DWORD peerTick) OSC_REQUIRES(m_lock);
    void OnAssign(int number, const CString& name) OSC_REQUIRES(m_lock);
    void OnAcknowledge(int number, const CString& name) OSC_REQUIRES(m_lock);
    void ReleaseTickets() OSC_REQUIRES(m_lock);

    // The link lock.
    Osc_CriticalSection m_lock;
    Table m_table OSC_GUARDED_BY(m_lock);
    int m_lastNumber OSC_GUARDED_BY(m_lock);
    LinkSchedule m_schedule OSC_GUARDED_BY(m_lock);
    std::vector<std::pair<CString, int>> m_remembered OSC_GUARDED_BY(m_lock);
    LinkChannel* m_control OSC_GUARDED_BY(m_lock);  // one reference while the session is open

    // Written under m_lock, read anywhere.
    std::atomic<bool> m_usable;
    std::atomic<bool> m_notAssigner;
    std::atomic<DWORD> m_startTick;
    std::atomic<DWORD> m_packetCounter;
    std::atomic<int> m_bidCount;
    bool m_bidSettled OSC_GUARDED_BY(m_lock);  // the ticks differed once

    // Woken (under m_lock) when the first ticket comes; the send thread sleeps on it while
    // the schedule is empty.
    Osc_Condition m_tickets;
};
