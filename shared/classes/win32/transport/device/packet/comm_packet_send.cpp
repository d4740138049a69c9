/*
 * Collects a writer's bytes in one packet and hands them to the sender thread. Append fills the
 * packet and waits when it is full; TakePending copies the content out, empties the packet and
 * wakes the writer.
 */
#include "classes/win32/transport/device/packet/comm_packet_send.h"

#include <algorithm>

#include "classes/win32/base/utl_interval.h"

Comm_Packet_Send::Comm_Packet_Send() { GetData().Reserve(Comm_Frame::kMaxData); }

void Comm_Packet_Send::Reset(bool advance) {
    Osc_Lock lock(m_lock);
    Comm_Packet::Reset(advance);
    if (advance) return;
    m_abort = false;
    m_spaceAvailable.ResetEvent();
    m_dataReady.ResetEvent();
    m_allDelivered.ResetEvent();
}

// With room for 2048 bytes and an empty packet, 5000 bytes go in as 2048, 2048 and 904, with a
// wait for the sender between the parts. A space signal left from an earlier take costs one more
// turn with a count of 0.
int Comm_Packet_Send::Append(const BYTE* data, int length, DWORD timeout) {
    if (length <= 0) return 0;
    const Utl_Interval started;
    int taken = 0;
    for (;;) {
        {
            Osc_Lock lock(m_lock);
            const int count = std::min(Comm_Frame::kMaxData - GetData().GetLength(), length - taken);
            if (count > 0) {
                GetData().Append(data + taken, count);
                taken += count;
            }
            // Under the same lock as the append, so SignalDeliveredIfIdle cannot report delivery
            // for bytes just added.
            m_allDelivered.ResetEvent();
        }
        m_dataReady.SetEvent();
        if (taken >= length) return taken;
        const DWORD left = timeout == INFINITE ? INFINITE : started.Remaining(timeout);
        if (left < 1) return taken;
        if (m_abort) return 0;
        if (::WaitForSingleObject(m_spaceAvailable.m_hObject, left) != WAIT_OBJECT_0) return taken;
        if (m_abort) return 0;
    }
}

Comm_Packet* Comm_Packet_Send::TakePending() {
    Comm_Packet* packet = nullptr;
    {
        Osc_Lock lock(m_lock);
        if (GetData().GetLength() == 0) return nullptr;
        packet = new Comm_Packet(static_cast<const Comm_Packet&>(*this));
        Comm_Packet::Reset(true);
    }
    m_spaceAvailable.SetEvent();
    return packet;
}

void Comm_Packet_Send::SignalDeliveredIfIdle(bool queueEmpty) {
    Osc_Lock lock(m_lock);
    if (queueEmpty && GetData().GetLength() == 0) m_allDelivered.SetEvent();
}

void Comm_Packet_Send::Abort() {
    // The flag before the event: a writer woken first would see no abort and wait again.
    m_abort = true;
    m_spaceAvailable.SetEvent();
}
