#include "classes/transport/link/link_channel.h"

#include <algorithm>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfcbuffr.h"
#include "classes/base/utl_deadline.h"

namespace {

[[noreturn]] void ThrowNull(const char* method, const char* parameter, int line) {
    Exc_Throw(new Exc_Bad_Parameter("LinkChannel", method, parameter, "Null pointer"), __FILE__, line);
}

}  // namespace

LinkChannel::LinkChannel(LinkChannel_Owner* owner, const CString& name, int priority)
    : m_owner(owner),
      m_name(name),
      m_references(1),
      m_open(true),
      m_held(true),
      m_priority(priority < 1 ? 1 : priority),
      m_sendAbort(false),
      m_scheduled(false),
      m_outstanding(0),
      m_offered(nullptr),
      m_offeredLeft(0),
      m_receiveAbort(false),
      m_buffered(0),
      m_readInto(nullptr),
      m_readLeft(0),
      m_wakeOnArrival(false) {}

LinkChannel::~LinkChannel() = default;

int LinkChannel::Write(const Gfc_Buffer& data, DWORD timeoutMs) {
    static const unsigned char none = 0;
    return Write(data.GetData() ? data.GetData() : &none, data.GetLength(), timeoutMs);
}

int LinkChannel::WriteRecord(const void* data, int count, DWORD timeoutMs) {
    if (data == nullptr) ThrowNull("WriteRecord", "data", __LINE__);
    {
        Osc_Lock lock(m_sendLock);
        if (!m_sendQueue.empty() && m_sendQueue.back()->GetLength() > 0)
            m_sendQueue.push_back(std::make_unique<LinkPacket>());
    }
    return Write(data, count, timeoutMs);
}

int LinkChannel::Write(const void* data, int count, DWORD timeoutMs) {
    if (data == nullptr) ThrowNull("Write", "data", __LINE__);
    const Utl_Deadline deadline(timeoutMs);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    int written = 0;
    bool schedule = false;
    {
        Osc_Lock lock(m_sendLock);
        if (!m_open) EXC_THROW(new Exc_Communication_Error);
        m_sendAbort = false;
        while (written < count && m_open && !m_sendAbort) {
            if (m_outstanding < SendWindow) {
                if (m_sendQueue.empty() || m_sendQueue.back()->IsFull())
                    m_sendQueue.push_back(std::make_unique<LinkPacket>());
                const int taken = m_sendQueue.back()->Append(bytes + written, count - written);
                m_outstanding += taken;
                written += taken;
                continue;
            }
            // What is queued must be on its way before waiting for the sender to take it:
            // a write longer than the window would otherwise wait out its whole time-out.
            if (!m_scheduled && !m_held && m_open) {
                m_scheduled = true;
                lock.Unlock();
                if (m_owner) m_owner->ScheduleChannel(this);
                lock.Lock();
                continue;
            }
            const DWORD left = deadline.Remaining();
            if (m_offered == nullptr && left > 0) {
                // The rest is offered to the sender, which queues it from here as the window
                // opens, as this writer would: the writer sleeps once for the whole write
                // instead of once a packet, and the sender never waits for it to wake up. The
                // write ends with the window full, which keeps the channel busy while its
                // writer prepares the next one.
                m_offered = bytes + written;
                m_offeredLeft = count - written;
                while (m_offeredLeft > 0 && m_open && !m_sendAbort) {
                    const DWORD wait = deadline.Remaining();
                    if (wait == 0 || (!m_space.Wait(m_sendLock, wait) && m_offeredLeft > 0)) break;
                }
                const bool done = m_offeredLeft == 0;
                written = count - m_offeredLeft;
                m_offered = nullptr;
                m_offeredLeft = 0;
                // Another writer may wait for the window meanwhile.
                m_space.WakeAll();
                if (!done) m_sendAbort = true;
                continue;
            }
            // Another write's rest is on offer: wait for the window as it empties.
            if (left == 0 || (!m_space.Wait(m_sendLock, left) && m_outstanding >= SendWindow)) m_sendAbort = true;
        }
        if (written > 0 && !m_scheduled && !m_held && m_open) {
            m_scheduled = true;
            schedule = true;
        }
    }
    if (schedule && m_owner) m_owner->ScheduleChannel(this);
    return written;
}

void LinkChannel::QueueOffered() {
    if (m_offeredLeft == 0) return;
    while (m_offeredLeft > 0 && m_outstanding < SendWindow) {
        if (m_sendQueue.empty() || m_sendQueue.back()->IsFull()) m_sendQueue.push_back(std::make_unique<LinkPacket>());
        const int taken = m_sendQueue.back()->Append(m_offered, m_offeredLeft);
        m_offered += taken;
        m_offeredLeft -= taken;
        m_outstanding += taken;
    }
    if (m_offeredLeft == 0) m_space.WakeAll();
}

LinkPacket* LinkChannel::TakeNextPacket() {
    Osc_Lock lock(m_sendLock);
    QueueOffered();
    if (m_sendQueue.empty()) {
        m_scheduled = false;
        return nullptr;
    }
    LinkPacket* packet = m_sendQueue.front().release();
    m_sendQueue.pop_front();
    const bool writerMayWait = m_outstanding >= SendWindow;
    m_outstanding -= packet->GetLength();
    if (m_offered != nullptr) {
        QueueOffered();
    } else if (writerMayWait && m_outstanding < SendWindow) {
        // A writer waits at a full window only while no write is on offer.
        m_space.WakeAll();
    }
    return packet;
}

bool LinkChannel::Deliver(LinkPacket* packet, DWORD timeoutMs) {
    if (packet == nullptr) ThrowNull("Deliver", "packet", __LINE__);
    const Utl_Deadline deadline(timeoutMs);
    Osc_Lock lock(m_receiveLock);
    if (m_readLeft > 0 && m_receiveQueue.empty()) {
        // A read waits with room of its own: the bytes go straight into it, and its reader
        // is woken once when it is full (or at its first bytes when it asked to be).
        const bool first = m_wakeOnArrival;
        const int taken = packet->Take(m_readInto, m_readLeft, true);
        m_readInto += taken;
        m_readLeft -= taken;
        m_lastArrival = Clock::now();
        if (m_readLeft == 0 || (first && taken > 0)) {
            m_wakeOnArrival = false;
            m_data.WakeAll();
        }
        if (packet->IsEmpty()) {
            delete packet;
            return true;
        }
    }
    for (;;) {
        if (m_buffered <= ReceiveWindow) {
            m_buffered += packet->GetLength() - static_cast<int>(packet->GetReadPosition());
            // A reader waits only on an empty queue.
            if (m_receiveQueue.empty()) m_data.WakeAll();
            m_receiveQueue.emplace_back(packet);
            return true;
        }
        const DWORD left = deadline.Remaining();
        if (left == 0) return false;
        m_room.Wait(m_receiveLock, left);
    }
}

int LinkChannel::Read(void* destination, int count, DWORD timeoutMs, DWORD interPacketTimeoutMs) {
    if (destination == nullptr) ThrowNull("Read", "destination", __LINE__);
    const Utl_Deadline deadline(timeoutMs);
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    int read = 0;
    Osc_Lock lock(m_receiveLock);
    m_receiveAbort = false;
    bool arrived = false;  // bytes came since the last wait began
    while (read < count && !m_receiveAbort) {
        if (m_receiveQueue.empty()) {
            if (!m_open) {
                // The bytes already taken are the caller's: they are returned, and the next
                // read reports the close.
                if (read > 0) break;
                EXC_THROW(new Exc_Communication_Error);
            }
            DWORD wait = deadline.Remaining();
            if (read > 0 && interPacketTimeoutMs > 0) {
                // The pause since the last bytes came caps the wait.
                DWORD pause = 0;
                if (arrived) {
                    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastArrival).count();
                    pause = since <= 0 ? 0 : since >= interPacketTimeoutMs ? interPacketTimeoutMs : static_cast<DWORD>(since);
                }
                wait = std::min(wait, interPacketTimeoutMs - pause);
            }
            if (wait == 0) {
                m_receiveAbort = true;
                break;
            }
            // The rest of the buffer waits for deliveries, which copy into it.
            m_readInto = bytes + read;
            m_readLeft = count - read;
            m_wakeOnArrival = read == 0 && interPacketTimeoutMs > 0;
            const BOOL woken = m_data.Wait(m_receiveLock, wait);
            const int got = (count - read) - m_readLeft;
            m_readInto = nullptr;
            m_readLeft = 0;
            m_wakeOnArrival = false;
            read += got;
            arrived = got > 0;
            if (!woken && !arrived && m_receiveQueue.empty()) m_receiveAbort = true;
            continue;
        }
        LinkPacket& first = *m_receiveQueue.front();
        const int taken = first.Take(bytes + read, count - read, true);
        read += taken;
        arrived = false;
        if (first.IsEmpty()) m_receiveQueue.pop_front();
        // Room is made as the data is taken, not when the read returns: a read of more than
        // the window would otherwise wait for deliveries that wait for it. A delivery waits
        // only while the window is over-full.
        const bool deliveryMayWait = m_buffered > ReceiveWindow;
        m_buffered -= taken;
        if (deliveryMayWait && m_buffered <= ReceiveWindow) m_room.WakeAll();
    }
    return read;
}

void LinkChannel::AbortWrite() {
    Osc_Lock lock(m_sendLock);
    m_sendAbort = true;
    m_space.WakeAll();
}

void LinkChannel::AbortRead() {
    Osc_Lock lock(m_receiveLock);
    m_receiveQueue.clear();
    m_buffered = 0;
    m_receiveAbort = true;
    m_data.WakeAll();
    // A delivery waiting for room may go on.
    m_room.WakeAll();
}

void LinkChannel::SetOpen(bool open) {
    {
        // Under the receive lock, so a reader between its test of the flag and its wait
        // cannot miss the wake-up.
        Osc_Lock lock(m_receiveLock);
        m_open = open;
        if (!open) m_data.WakeAll();
    }
    if (!open) AbortWrite();
}

void LinkChannel::SetHold(bool hold) {
    bool schedule = false;
    std::function<void()> notice;
    {
        Osc_Lock lock(m_sendLock);
        const bool wasHeld = m_held.exchange(hold);
        if (wasHeld && !hold) notice.swap(m_releaseNotice);
        if (wasHeld && !hold && !m_scheduled && !m_sendQueue.empty() && m_open) {
            // Marked as Write marks it, so a write that follows adds no second ticket.
            m_scheduled = true;
            schedule = true;
        }
    }
    if (schedule && m_owner) m_owner->ScheduleChannel(this);
    if (notice) notice();
}

void LinkChannel::NotifyWhenReleased(std::function<void()> notice) {
    {
        Osc_Lock lock(m_sendLock);
        if (m_held) {
            m_releaseNotice = std::move(notice);
            return;
        }
    }
    if (notice) notice();
}

void LinkChannel::SetPriority(int priority) { m_priority = priority < 1 ? 1 : priority; }

long LinkChannel::AddRef() { return ++m_references; }

long LinkChannel::Release() {
    const long left = --m_references;
    if (left == 1 && m_open) {
        if (m_owner) {
            m_owner->RemoveChannel(this);
        } else {
            SetOpen(false);
            Release();
        }
    } else if (left == 0) {
        delete this;
    }
    return left;
}

bool LinkChannel::IsScheduled() {
    Osc_Lock lock(m_sendLock);
    return m_scheduled;
}

int LinkChannel::GetBytesOutstanding() {
    Osc_Lock lock(m_sendLock);
    return m_outstanding;
}

int LinkChannel::GetBytesBuffered() {
    Osc_Lock lock(m_receiveLock);
    return m_buffered;
}
