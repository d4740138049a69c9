/*
 * Carries many named channels over one link by giving each a number, and picks the packet to send
 * next. BeginSession queues a bid on the control channel; OnBid compares the two ticks, and from
 * then on the assigner numbers channels while the other end follows in OnAssign. Channels with
 * data get a ticket through ScheduleChannel, NextPacketToSend turns tickets into numbered packets,
 * and DeliverPacket takes received packets either to OnControlMessage or to their channel. The
 * table, each ticket, m_control and each successful caller of OpenChannel hold one reference
 * apiece.
 */
#include "classes/transport/link/link_multiplexer.h"

#include <chrono>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/utl_deadline.h"

namespace {

const char kControlName[] = "Control";

// Writes what the peer sent and what became of it to the process exception log.
void LogDropped(const CString& description, int line) {
    Exc_Bad_Data* record = new Exc_Bad_Data("Link", description);
    record->SetThrowPlace(__FILE__, line, Exc_CurrentThreadName());
    Exc_EndException(record, __FILE__, line);
}

}  // namespace

// m_lastNumber starts at the top so that the first search wraps round to FirstNumber. A virtual
// call in a constructor does not reach an override, so a derived class sets another tick with
// SetStartTick.
LinkMultiplexer::LinkMultiplexer()
    : m_lastNumber(LinkControl::LastNumber),
      m_control(nullptr),
      m_usable(false),
      m_notAssigner(true),
      m_startTick(0),
      m_packetCounter(0),
      m_bidCount(0),
      m_bidSettled(false) {
    m_startTick = ReadTickCounter();
}

LinkMultiplexer::~LinkMultiplexer() { EndSession(); }

DWORD LinkMultiplexer::ReadTickCounter() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- Table ---------------------------------------------------------------------------------

int LinkMultiplexer::IndexOf(LinkChannel* channel) const {
    for (int i = 0; i < m_table.GetCount(); ++i)
        if (m_table.GetAt(i).key == channel) return i;
    return -1;
}

int LinkMultiplexer::IndexOfName(const CString& name) const {
    for (int i = 0; i < m_table.GetCount(); ++i)
        if (m_table.GetAt(i).key->GetName() == name) return i;
    return -1;
}

int LinkMultiplexer::IndexOfNumber(int number) const {
    // Several entries can stand at 0 while they wait for a number, so 0 must match none of them.
    if (number == 0) return -1;
    for (int i = 0; i < m_table.GetCount(); ++i)
        if (m_table.GetAt(i).value.number == number) return i;
    return -1;
}

// The table takes over the reference the new channel was created with. OpenChannel counts on the
// entry landing at the end of the table.
void LinkMultiplexer::Add(LinkChannel* channel, int number, bool local) {
    Entry entry;
    entry.number = number;
    entry.local = local;
    m_table.Add(channel, entry);
}

// Release comes last because it may drop the final reference. Later entries move down by one, so
// indexes taken earlier may no longer hold.
void LinkMultiplexer::RemoveAt(int index) {
    LinkChannel* channel = m_table.GetAt(index).key;
    m_table.RemoveAt(index);
    channel->SetOpen(false);
    channel->Release();
}

int LinkMultiplexer::RememberedFreeNumber(const CString& name) const {
    for (const auto& remembered : m_remembered)
        if (remembered.first == name) return IndexOfNumber(remembered.second) < 0 ? remembered.second : 0;
    return 0;
}

// Both the old pair of the name and the old pair of the number go, so a name has one number and a
// number one name. With A at 2 and B at 3, remembering A at 3 leaves just that pair.
void LinkMultiplexer::Remember(const CString& name, int number) {
    for (auto it = m_remembered.begin(); it != m_remembered.end();) {
        if (it->first == name || it->second == number)
            it = m_remembered.erase(it);
        else
            ++it;
    }
    m_remembered.emplace_back(name, number);
}

bool LinkMultiplexer::IsRememberedForOther(int number, const CString& forName) const {
    for (const auto& remembered : m_remembered)
        if (remembered.second == number && remembered.first != forName) return true;
    return false;
}

// Goes round from the number found last: after 94 comes 2, and 93 steps try each number once. The
// first pass leaves out numbers remembered for other names; the second takes them too, so a closed
// name can lose its old number once the rest are in use.
int LinkMultiplexer::NextFreeNumber(const CString& forName) {
    const int span = LinkControl::LastNumber - LinkControl::FirstNumber + 1;
    for (int pass = 0; pass < 2; ++pass) {
        int number = m_lastNumber;
        for (int step = 0; step < span; ++step) {
            number = number >= LinkControl::LastNumber ? LinkControl::FirstNumber : number + 1;
            if (IndexOfNumber(number) >= 0) continue;
            if (pass == 0 && IsRememberedForOther(number, forName)) continue;
            m_lastNumber = number;
            return number;
        }
    }
    return 0;
}

bool LinkMultiplexer::NumberEntry(int index) {
    const CString& name = m_table.GetAt(index).key->GetName();
    int number = RememberedFreeNumber(name);
    if (number == 0) number = NextFreeNumber(name);
    if (number == 0) return false;
    m_table[index].value.number = number;
    Remember(name, number);
    return true;
}

int LinkMultiplexer::GetChannelNumber(LinkChannel* channel) {
    Osc_Lock lock(m_lock);
    const int index = IndexOf(channel);
    return index < 0 ? -1 : m_table.GetAt(index).value.number;
}

int LinkMultiplexer::GetChannelCount() {
    Osc_Lock lock(m_lock);
    return m_table.GetCount();
}

// ---- Session -------------------------------------------------------------------------------

void LinkMultiplexer::BeginSession() {
    EndSession();
    Osc_Lock lock(m_lock);
    m_usable = true;
    m_notAssigner = true;
    m_packetCounter = 0;
    m_bidCount = 0;
    m_bidSettled = false;
    m_remembered.clear();
    m_control = new LinkChannel(this, kControlName, 1);
    Add(m_control, LinkControl::ControlChannel, true);
    m_control->AddRef();  // the link's own
    m_control->SetHold(false);
    SendBid();
}

void LinkMultiplexer::SendBid() {
    ++m_bidCount;
    WriteControl(LinkControl::FormatBid(m_startTick));
}

void LinkMultiplexer::ReleaseTickets() {
    for (LinkChannel* channel : m_schedule.RemoveAll()) channel->Release();
}

void LinkMultiplexer::EndSession() {
    Osc_Lock lock(m_lock);
    ReleaseTickets();
    if (m_control) {
        // Clearing m_control first makes WriteControl do nothing for the rest of the shutdown. The
        // release gives back the extra reference from BeginSession; the table's own goes with its
        // entry.
        LinkChannel* control = m_control;
        m_control = nullptr;
        control->SetOpen(false);
        control->Release();
    }
    CloseAllChannelsLocked();
    // Tickets that writers added while the channels closed.
    ReleaseTickets();
    m_remembered.clear();
}

void LinkMultiplexer::CloseAllChannels() {
    Osc_Lock lock(m_lock);
    CloseAllChannelsLocked();
}

void LinkMultiplexer::CloseAllChannelsLocked() {
    // Cleared first so that OpenChannel refuses from here on. Tickets stay behind: when
    // NextPacketToSend meets one whose channel has left the table, it deletes the packet instead
    // of sending it.
    m_usable = false;
    while (m_table.GetCount() > 0) RemoveAt(m_table.GetCount() - 1);
}

// ---- Opening -------------------------------------------------------------------------------

LinkChannel* LinkMultiplexer::OpenChannel(const CString& name, int priority) {
    if (!LinkControl::IsValidName(name))
        EXC_THROW(new Exc_Bad_Parameter("Link", "OpenChannel", "name",
                                        "A channel name is one word of 1 to 95 printable characters"));
    Osc_Lock lock(m_lock);
    if (!m_usable) EXC_THROW(new Exc_Communication_Error);
    const int existing = IndexOfName(name);
    if (existing >= 0) {
        Entry& entry = m_table[existing].value;
        LinkChannel* channel = m_table.GetAt(existing).key;
        // A name opened once here is not opened again while it is open.
        if (entry.local || IsAssigner()) EXC_THROW(new Exc_Communication_Error(ERROR_ALREADY_EXISTS));
        // Announced by the peer: it becomes ours.
        entry.local = true;
        channel->SetPriority(priority);
        channel->AddRef();
        // The peer numbered the channel in OnAssign but got no answer then; this answer lets it
        // start sending.
        if (entry.number != 0) {
            channel->SetHold(false);
            Announce(existing);
        }
        return channel;
    }

    // Before the arbitration is settled IsAssigner is false on both ends, so a new channel whose
    // name is not remembered stays at number 0 until OnBid or OnAssign numbers it.
    LinkChannel* channel = new LinkChannel(this, name, priority);
    Add(channel, 0, true);
    const int index = m_table.GetCount() - 1;
    if (IsAssigner()) {
        if (!NumberEntry(index)) {
            // This drops the one reference there is, since the caller's is added further down,
            // after success.
            RemoveAt(index);
            EXC_THROW(new Exc_Communication_Error(ERROR_TOO_MANY_OPEN_FILES));
        }
        Announce(index);
    } else if (const int number = RememberedFreeNumber(name)) {
        // Opened again while the assigner may still hold it: its old number binds at once.
        m_table[index].value.number = number;
        channel->SetHold(false);
        Announce(index);
    }
    channel->AddRef();
    return channel;
}

void LinkMultiplexer::WriteControl(const std::string& message) {
    if (!m_control) return;
    m_control->WriteRecord(message.data(), static_cast<int>(message.size()), ControlWriteTimeoutMs);
}

void LinkMultiplexer::Announce(int index) {
    const Table::Entry& entry = m_table.GetAt(index);
    const CString& name = entry.key->GetName();
    WriteControl(IsAssigner() ? LinkControl::FormatAssign(entry.value.number, name)
                              : LinkControl::FormatAcknowledge(entry.value.number, name));
}

// ---- Control messages ----------------------------------------------------------------------

void LinkMultiplexer::OnControlMessage(const LinkPacket& packet) {
    LinkControl::Message message;
    CString reason;
    if (!LinkControl::Parse(packet.GetPayload().GetData(), packet.GetLength(), message, reason)) {
        LogDropped(reason, __LINE__);
        return;
    }
    switch (message.kind) {
    case LinkControl::Kind::Bid:
        OnBid(message.tick);
        break;
    case LinkControl::Kind::Assign:
        OnAssign(message.number, message.name);
        break;
    case LinkControl::Kind::Acknowledge:
        OnAcknowledge(message.number, message.name);
        break;
    }
}

void LinkMultiplexer::OnBid(DWORD peerTick) {
    if (m_bidSettled) {
        // Both ends compare the same two ticks, so no bid follows the one that settled it.
        LogDropped("A bid after the arbitration was settled", __LINE__);
        return;
    }
    // The larger tick wins. With 500 here and 300 at the peer, this end becomes the assigner, and
    // the peer, comparing 300 with 500, stays as it is. Equal ticks settle nothing, so this end
    // reads its counter again and sends another bid.
    const DWORD own = m_startTick;
    if (own == peerTick) {
        m_startTick = ReadTickCounter();
        SendBid();
        return;
    }
    m_bidSettled = true;
    if (own < peerTick) return;
    m_notAssigner = false;
    // Channels opened before the roles were known still have number 0 and are numbered now; the
    // control channel already has its own. The index stays put after RemoveAt because the next
    // entry has moved into that place.
    for (int i = 0; i < m_table.GetCount();) {
        if (m_table.GetAt(i).value.number != 0) {
            ++i;
            continue;
        }
        if (!NumberEntry(i)) {
            LogDropped("All channel numbers are in use: channel " + m_table.GetAt(i).key->GetName() + " closed",
                       __LINE__);
            RemoveAt(i);
            continue;
        }
        Announce(i);
        ++i;
    }
}

void LinkMultiplexer::OnAssign(int number, const CString& name) {
    if (IsAssigner()) {
        LogDropped("Channel number " + name + " announced to the assigner", __LINE__);
        return;
    }
    if (name == kControlName) {
        LogDropped("The control channel announced with another number", __LINE__);
        return;
    }
    const int holder = IndexOfNumber(number);
    if (holder >= 0 && m_table.GetAt(holder).key->GetName() != name) {
        // The assigner numbers a channel only after its own channel of that number was gone.
        LogDropped("Channel " + m_table.GetAt(holder).key->GetName() + " closed: the peer gave its number to " + name,
                   __LINE__);
        RemoveAt(holder);
    }
    Remember(name, number);
    // Looked up after the stale channel is gone, because RemoveAt may have shifted the entry.
    const int index = IndexOfName(name);
    if (index < 0) {
        // Waits, held and with the table's reference only, until it is opened here.
        Add(new LinkChannel(this, name, 1), number, false);
        return;
    }
    Entry& entry = m_table[index].value;
    entry.number = number;
    // Announced again but still not opened here: the new number is kept, and OpenChannel sends the
    // answer later.
    if (!entry.local) return;
    m_table.GetAt(index).key->SetHold(false);
    Announce(index);
}

void LinkMultiplexer::OnAcknowledge(int number, const CString& name) {
    if (!IsAssigner()) {
        LogDropped("Acknowledgement of channel " + name + " reached the end that does not number channels", __LINE__);
        return;
    }
    const int index = IndexOfNumber(number);
    // Number and name must both fit. If 5 has since passed to channel B, a late "c 5 A" must not
    // release B before the peer has bound it.
    if (index < 0 || m_table.GetAt(index).key->GetName() != name) {
        CString description;
        description.Format("Acknowledgement for unknown channel %d %s", number, static_cast<const char*>(name));
        LogDropped(description, __LINE__);
        return;
    }
    m_table.GetAt(index).key->SetHold(false);
}

// ---- Sending and receiving -----------------------------------------------------------------

void LinkMultiplexer::ScheduleChannel(LinkChannel* channel) {
    Osc_Lock lock(m_lock);
    // The ticket owns this reference, which keeps the channel alive until NextPacketToSend or
    // ReleaseTickets gives it back. Waking before the ticket is added works because the waiter
    // needs m_lock before it can look.
    channel->AddRef();
    // The send thread waits only on an empty schedule.
    if (m_schedule.IsEmpty()) m_tickets.WakeAll();
    m_schedule.Add(channel, channel->GetPriority());
}

void LinkMultiplexer::RemoveChannel(LinkChannel* channel) {
    Osc_Lock lock(m_lock);
    const int index = IndexOf(channel);
    if (index >= 0) RemoveAt(index);
}

LinkPacket* LinkMultiplexer::NextPacketToSend(DWORD timeoutMs) {
    const Utl_Deadline deadline(timeoutMs);
    Osc_Lock lock(m_lock);
    // Checked again after each wait, since a wait can end without a ticket; the one deadline
    // covers all the waits together.
    while (m_schedule.IsEmpty()) {
        const DWORD left = deadline.Remaining();
        if (left == 0) return nullptr;
        m_tickets.Wait(m_lock, left);
    }
    for (;;) {
        LinkChannel* channel = m_schedule.First();
        if (!channel) return nullptr;
        LinkPacket* packet = channel->TakeNextPacket();
        if (packet) {
            const int index = IndexOf(channel);
            // The number is looked up at sending time, so a packet queued before the channel was
            // numbered goes out under the right one.
            const int number = index < 0 ? 0 : m_table.GetAt(index).value.number;
            m_schedule.ServedFirst(channel->GetPriority());
            if (number == 0) {
                // Closed with data still queued: nobody on either side reads it any more.
                delete packet;
                continue;
            }
            packet->SetChannel(number);
            ++m_packetCounter;
            return packet;
        }
        // Nothing to send now, so the ticket ends. The schedule lets go of the pointer before
        // Release, which may drop the last reference. An emptied schedule returns null without
        // waiting out the rest of the timeout.
        m_schedule.RemoveFirst();
        channel->Release();
        if (m_schedule.IsEmpty()) return nullptr;
    }
}

bool LinkMultiplexer::DeliverPacket(LinkPacket* packet, DWORD timeoutMs) {
    LinkChannel* channel = nullptr;
    {
        Osc_Lock lock(m_lock);
        if (packet->GetChannel() == LinkControl::ControlChannel) {
            OnControlMessage(*packet);
            delete packet;
            return true;
        }
        const int index = IndexOfNumber(packet->GetChannel());
        if (index < 0 || !m_table.GetAt(index).value.local) {
            delete packet;
            return true;
        }
        channel = m_table.GetAt(index).key;
        // Keeps the channel alive while Deliver waits outside the lock, where another thread may
        // close it and drop the table's reference.
        channel->AddRef();
    }
    bool taken = false;
    try {
        taken = channel->Deliver(packet, timeoutMs);
    } catch (CException*) {
        channel->Release();
        throw;
    }
    channel->Release();
    return taken;
}
