#include "classes/link_channel.h"

#include <algorithm>
#include <chrono>

#include "classes/exc_logic.h"
#include "classes/exc_runtime.h"
#include "classes/gfcbuffr.h"

namespace {

using Clock = std::chrono::steady_clock;

// What is left of a time-out that started at start: 0 once it has run out.
DWORD Remaining(Clock::time_point start, DWORD timeoutMs) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (elapsed < 0) return timeoutMs;
    if (static_cast<unsigned long long>(elapsed) >= timeoutMs) return 0;
    return timeoutMs - static_cast<DWORD>(elapsed);
}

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
      m_spaceEvent(TRUE, TRUE),
      m_receiveAbort(false),
      m_buffered(0),
      m_dataEvent(FALSE, TRUE),
      m_roomEvent(FALSE, TRUE) {}

LinkChannel::~LinkChannel() = default;

int LinkChannel::Write(const Gfc_Buffer& data, DWORD timeoutMs) {
    static const unsigned char none = 0;
    return Write(data.GetData() ? data.GetData() : &none, data.GetLength(), timeoutMs);
}

int LinkChannel::WriteRecord(const void* data, int count, DWORD timeoutMs) {
    if (data == nullptr) ThrowNull("WriteRecord", "data", __LINE__);
    {
        CSingleLock lock(&m_sendLock, TRUE);
        if (!m_sendQueue.empty() && m_sendQueue.back()->GetLength() > 0)
            m_sendQueue.push_back(std::make_unique<LinkPacket>());
    }
    return Write(data, count, timeoutMs);
}

int LinkChannel::Write(const void* data, int count, DWORD timeoutMs) {
    if (data == nullptr) ThrowNull("Write", "data", __LINE__);
    const Clock::time_point start = Clock::now();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    int written = 0;
    bool schedule = false;
    {
        CSingleLock lock(&m_sendLock, TRUE);
        if (!m_open) EXC_THROW(new Exc_Communication_Error);
        m_sendAbort = false;
        while (written < count && m_open && !m_sendAbort) {
            while (m_outstanding >= SendWindow && !m_sendAbort) {
                // What is queued must be on its way before waiting for the sender to take it:
                // a write longer than the window would otherwise wait out its whole time-out.
                const bool scheduleNow = !m_scheduled && !m_held && m_open;
                if (scheduleNow) m_scheduled = true;
                m_spaceEvent.ResetEvent();
                lock.Unlock();
                if (scheduleNow && m_owner) m_owner->ScheduleChannel(this);
                const BOOL space = m_spaceEvent.Lock(Remaining(start, timeoutMs));
                lock.Lock();
                if (!space) m_sendAbort = true;
            }
            if (m_sendAbort || !m_open) break;
            if (m_sendQueue.empty() || m_sendQueue.back()->IsFull())
                m_sendQueue.push_back(std::make_unique<LinkPacket>());
            const int taken = m_sendQueue.back()->Append(bytes + written, count - written);
            m_outstanding += taken;
            written += taken;
        }
        if (written > 0 && !m_scheduled && !m_held && m_open) {
            m_scheduled = true;
            schedule = true;
        }
    }
    if (schedule && m_owner) m_owner->ScheduleChannel(this);
    return written;
}

LinkPacket* LinkChannel::TakeNextPacket() {
    CSingleLock lock(&m_sendLock, TRUE);
    if (m_sendQueue.empty()) {
        m_scheduled = false;
        return nullptr;
    }
    LinkPacket* packet = m_sendQueue.front().release();
    m_sendQueue.pop_front();
    const bool writerMayWait = m_outstanding >= SendWindow;
    m_outstanding -= packet->GetLength();
    // A writer waits only at a full window (after resetting the event under this lock):
    // waking it for every packet would cost a system call a packet for nothing.
    if (writerMayWait && m_outstanding < SendWindow) m_spaceEvent.SetEvent();
    return packet;
}

bool LinkChannel::Deliver(LinkPacket* packet, DWORD timeoutMs) {
    if (packet == nullptr) ThrowNull("Deliver", "packet", __LINE__);
    const Clock::time_point start = Clock::now();
    CSingleLock lock(&m_receiveLock, TRUE);
    for (;;) {
        if (m_buffered <= ReceiveWindow) {
            m_buffered += packet->GetLength() - static_cast<int>(packet->GetReadPosition());
            // A reader waits only on an empty queue (after resetting the event under this lock).
            if (m_receiveQueue.empty()) m_dataEvent.SetEvent();
            m_receiveQueue.emplace_back(packet);
            return true;
        }
        m_roomEvent.ResetEvent();
        lock.Unlock();
        const BOOL room = m_roomEvent.Lock(Remaining(start, timeoutMs));
        lock.Lock();
        if (!room) return false;
    }
}

int LinkChannel::Read(void* destination, int count, DWORD timeoutMs, DWORD interPacketTimeoutMs) {
    if (destination == nullptr) ThrowNull("Read", "destination", __LINE__);
    const Clock::time_point start = Clock::now();
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    int read = 0;
    CSingleLock lock(&m_receiveLock, TRUE);
    m_receiveAbort = false;
    while (read < count && !m_receiveAbort) {
        if (m_receiveQueue.empty()) {
            if (!m_open) {
                // The bytes already taken are the caller's: they are returned, and the next
                // read reports the close.
                if (read > 0) break;
                EXC_THROW(new Exc_Communication_Error);
            }
            DWORD wait = Remaining(start, timeoutMs);
            if (read > 0 && interPacketTimeoutMs > 0) wait = std::min(wait, interPacketTimeoutMs);
            if (wait == 0) {
                m_receiveAbort = true;
                break;
            }
            m_dataEvent.ResetEvent();
            lock.Unlock();
            const BOOL arrived = m_dataEvent.Lock(wait);
            lock.Lock();
            if (!arrived) m_receiveAbort = true;
            continue;
        }
        LinkPacket& first = *m_receiveQueue.front();
        const int taken = first.Take(bytes + read, count - read, true);
        read += taken;
        if (first.IsEmpty()) m_receiveQueue.pop_front();
        // Room is made as the data is taken, not when the read returns: a read of more than
        // the window would otherwise wait for deliveries that wait for it. A delivery waits
        // only while the window is over-full.
        const bool deliveryMayWait = m_buffered > ReceiveWindow;
        m_buffered -= taken;
        if (deliveryMayWait && m_buffered <= ReceiveWindow) m_roomEvent.SetEvent();
    }
    return read;
}

void LinkChannel::AbortWrite() {
    CSingleLock lock(&m_sendLock, TRUE);
    m_sendAbort = true;
    m_spaceEvent.SetEvent();
}

void LinkChannel::AbortRead() {
    CSingleLock lock(&m_receiveLock, TRUE);
    m_receiveQueue.clear();
    m_buffered = 0;
    m_receiveAbort = true;
    m_dataEvent.SetEvent();
    // A delivery waiting for room may go on.
    m_roomEvent.SetEvent();
}

void LinkChannel::SetOpen(bool open) {
    {
        // Under the receive lock, so a reader between its test of the flag and its wait
        // cannot miss the wake-up.
        CSingleLock lock(&m_receiveLock, TRUE);
        m_open = open;
        if (!open) m_dataEvent.SetEvent();
    }
    if (!open) AbortWrite();
}

void LinkChannel::SetHold(bool hold) {
    bool schedule = false;
    {
        CSingleLock lock(&m_sendLock, TRUE);
        const bool wasHeld = m_held.exchange(hold);
        if (wasHeld && !hold && !m_scheduled && !m_sendQueue.empty() && m_open) {
            // Marked as Write marks it, so a write that follows adds no second ticket.
            m_scheduled = true;
            schedule = true;
        }
    }
    if (schedule && m_owner) m_owner->ScheduleChannel(this);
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
    CSingleLock lock(&m_sendLock, TRUE);
    return m_scheduled;
}

int LinkChannel::GetBytesOutstanding() {
    CSingleLock lock(&m_sendLock, TRUE);
    return m_outstanding;
}

int LinkChannel::GetBytesBuffered() {
    CSingleLock lock(&m_receiveLock, TRUE);
    return m_buffered;
}
