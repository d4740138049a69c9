// LinkSchedule: the order in which the link's send thread serves the channels that have data
// queued. Each such channel holds one ticket {channel, key}; the ticket with the smallest key
// is served next (one packet), then its key moves on by the channel's priority p. A channel
// that always has data is therefore served once for every p steps of the schedule's clock,
// and busy channels share the packets in proportion to 1/p (priorities 1, 2 and 3 get 6, 3
// and 2 parts).
//
// The clock is the key of the ticket served last. A new ticket starts at the clock plus its
// priority, so a channel that was idle banks no turns and does not crowd out the others, and
// a channel that waited keeps the turns it waited for. Keys are unsigned 32-bit and compared
// by their signed difference, so the order survives the wrap; priorities are capped at
// MaxPriority so that all keys stay within half the range of each other.
//
// A new ticket goes before waiting tickets of the same key; a ticket just served goes after
// them, so channels of equal priority take turns.
//
// Not locked: the link guards it with its own lock. Channels are not referenced here; the
// link holds one reference per ticket.
#pragma once

#include <afx.h>

#include <vector>

#include "classes/base/gfcsrtar.h"

class LinkChannel;

class LinkSchedule {
public:
    static constexpr int MaxPriority = 0x7FFF;

    struct Ticket {
        LinkChannel* channel = nullptr;
        DWORD key = 0;
        // Keys compared by their signed difference.
        bool operator<(const Ticket& other) const { return static_cast<LONG>(key - other.key) < 0; }
        bool operator>(const Ticket& other) const { return static_cast<LONG>(key - other.key) > 0; }
        bool operator==(const Ticket& other) const { return key == other.key; }
    };

    // clock: where the schedule's clock starts (tests start it near the wrap).
    explicit LinkSchedule(DWORD clock = 0);

    // Gives the channel a ticket, priority steps after the clock.
    void Add(LinkChannel* channel, int priority);
    bool IsEmpty() const { return m_tickets.GetCount() == 0; }
    int GetCount() const { return m_tickets.GetCount(); }
    // The channel to serve next (null when empty).
    LinkChannel* First() const;
    // The first ticket was served: the clock moves to its key, the key moves on by priority
    // and the ticket takes its place again, after tickets of the same key.
    void ServedFirst(int priority);
    // Removes the first ticket and returns its channel (null when empty).
    LinkChannel* RemoveFirst();
    // Removes every ticket and returns their channels, in schedule order.
    std::vector<LinkChannel*> RemoveAll();

    DWORD GetClock() const { return m_clock; }
    const Ticket& GetAt(int index) const { return m_tickets.GetAt(index); }

private:
    static DWORD Step(int priority);

    Gfc_SdynArray<Ticket> m_tickets;
    DWORD m_clock;
};
