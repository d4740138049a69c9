/*
 * Keeps the tickets sorted by key, so the next channel is at index 0; the key and the clock change
 * together in ServedFirst.
 */
#include "classes/transport/link/link_schedule.h"

LinkSchedule::LinkSchedule(DWORD clock) : m_tickets(0, 4), m_clock(clock) {}

DWORD LinkSchedule::Step(int priority) {
    // A step of 0 would leave a served ticket's key unchanged and could keep it in front.
    if (priority < 1) return 1;
    return static_cast<DWORD>(priority > MaxPriority ? MaxPriority : priority);
}

void LinkSchedule::Add(LinkChannel* channel, int priority) {
    Ticket ticket;
    ticket.channel = channel;
    ticket.key = m_clock + Step(priority);
    m_tickets.Insert(ticket);
}

LinkChannel* LinkSchedule::First() const { return IsEmpty() ? nullptr : m_tickets.GetAt(0).channel; }

void LinkSchedule::ServedFirst(int priority) {
    if (IsEmpty()) return;
    m_clock = m_tickets[0].key;
    m_tickets[0].key += Step(priority);
    // Equal keys are passed too: with keys 5, 6, 7 and priority 1, the served ticket becomes 6 and
    // moves behind the other 6.
    for (int i = 0; i + 1 < m_tickets.GetCount() && !(m_tickets[i] < m_tickets[i + 1]); ++i) {
        const Ticket moved = m_tickets[i];
        m_tickets[i] = m_tickets[i + 1];
        m_tickets[i + 1] = moved;
    }
}

LinkChannel* LinkSchedule::RemoveFirst() {
    if (IsEmpty()) return nullptr;
    LinkChannel* channel = m_tickets.GetAt(0).channel;
    m_tickets.RemoveAt(0);
    return channel;
}

std::vector<LinkChannel*> LinkSchedule::RemoveAll() {
    std::vector<LinkChannel*> channels;
    for (int i = 0; i < m_tickets.GetCount(); ++i) channels.push_back(m_tickets.GetAt(i).channel);
    m_tickets.RemoveAll();
    return channels;
}
