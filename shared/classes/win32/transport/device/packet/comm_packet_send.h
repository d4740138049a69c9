// Comm_Packet_Send: the packet the writers fill (Comm::Send over the packet layer) and the
// sender thread (comm_send.h) empties into data packets of up to 2048 bytes.
//
// Hand-over through three events: a writer appends and sets data-ready; the sender takes
// what is pending and sets space-available; the sender sets all-delivered when nothing is
// pending, queued or unacknowledged, and a writer's append resets it. When the sender ends,
// the abort flag and space-available make every waiting writer return 0.
//
// Threads: one writer at a time and the sender thread; the data is guarded by the lock.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/transport/device/comm_packet.h"
#include "classes/base/osc_sync.h"

class Comm_Packet_Send : public Comm_Packet {
public:
    Comm_Packet_Send();

    // Reset(false) is a fresh start: also the abort flag and the three events are cleared.
    void Reset(bool advance) override;

    // ---- The writer ------------------------------------------------------------------------
    // Appends the bytes, waiting for room while the sender takes earlier ones, until all are
    // taken or the time-out (ms, INFINITE allowed) passes. Returns the count taken; 0 when the
    // sender ended meanwhile.
    int Append(const BYTE* data, int length, DWORD timeout);

    // ---- The sender thread ----------------------------------------------------------------
    // A new data packet with the pending bytes, this packet moving past them; null when
    // nothing is pending. Wakes a writer waiting for room.
    Comm_Packet* TakePending();
    // Sets all-delivered when nothing is pending and the queue is empty; checked under the
    // lock, so an append cannot slip between the look and the signal.
    void SignalDeliveredIfIdle(bool queueEmpty);
    // The sender ended: waiting and later writers return 0.
    void Abort();

    HANDLE GetDataReadyEvent() const { return m_dataReady.m_hObject; }
    HANDLE GetAllDeliveredEvent() const { return m_allDelivered.m_hObject; }
    bool IsAborted() const { return m_abort; }

private:
    Osc_Event m_spaceAvailable{FALSE, FALSE};  // auto-reset
    Osc_Event m_dataReady{FALSE, FALSE};       // auto-reset
    Osc_Event m_allDelivered{FALSE, TRUE};     // manual reset
    std::atomic<bool> m_abort{false};
    Osc_CriticalSection m_lock;  // guards the packet's fields
};
