// The packet layer of the communications object over an unreliable device (the modem's
// serial line): the receive state parses what the reader reads, the send packet takes what
// the writers write, and the sender thread (comm_send.h) does the rest.
#include <algorithm>
#include <cstring>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/device/serial/commserl.h"
#include "classes/win32/base/utl_interval.h"

Comm_Base* Comm::NewSerialDevice(HANDLE hComm) { return new Comm_Serial(hComm); }

void Comm::StartPacketLayer() {
    const bool resume = m_resumePackets;
    m_resumePackets = false;
    {
        Osc_Lock hold(m_receiveLock);
        m_receive.SetAckDelay(m_timing.ackDelayMs);
        m_receive.ResetAt(resume ? m_resumeState.expected : 0);
        m_kept.Empty();
        m_keptOffset = 0;
        if (resume) {
            m_kept = m_resumeState.unread;
            // The bytes the other object had read from the line are parsed as if read now;
            // the frames among them are accepted and acknowledged as ever.
            const Gfc_Buffer& unparsed = m_resumeState.unparsed;
            for (int offset = 0; offset < unparsed.GetLength();) {
                offset += m_receive.PutReceived(unparsed.GetData() + offset, unparsed.GetLength() - offset);
                while (m_receive.ParseReceived()) KeepAcceptedData();
            }
        }
    }
    m_sendPacket.Reset(false);
    if (resume) m_sendPacket.SetSequence(m_resumeState.nextSend);
    m_resumeState = Comm_Packet_State();
    if (!m_sender.Start(this)) EXC_THROW(new Exc_Invalid_State("Comm::StartComm", "Create Send Thread Failed"));
}

void Comm::ResumePacketsAt(const Comm_Packet_State& state) {
    m_resumeState = state;
    m_resumePackets = true;
}

bool Comm::DetachKeepingPackets(Comm_Packet_State& state, DWORD timeout) {
    if (!m_pCommBase || !UsesPacketLayer() || m_stopped) return false;
    if (!FlushPackets(timeout)) return false;
    m_sender.Stop();
    m_sender.WaitForDeath(INFINITE);
    Comm_Packet_State kept;
    kept.nextSend = m_sendPacket.GetSequence();
    {
        Osc_Lock hold(m_receiveLock);
        kept.expected = m_receive.GetExpectedSequence();
        // What a Flush kept, then the rest of the accepted frame's data.
        KeepAcceptedData();
        if (m_keptOffset < m_kept.GetLength())
            kept.unread.Append(m_kept.GetData() + m_keptOffset, m_kept.GetLength() - m_keptOffset);
        m_receive.TakeUnparsed(kept.unparsed);
    }
    state = kept;
    Detach();
    return true;
}

void Comm::RestartPacketLayer() {
    if (!m_pCommBase || m_reliable) return;
    StopPacketLayer();
    m_stopped = false;
    Stamp();
    StartPacketLayer();
}

void Comm::StopPacketLayer() {
    m_sender.Stop();
    m_sender.WaitForDeath(INFINITE);
    Osc_Lock hold(m_receiveLock);
    m_kept.Empty();
    m_keptOffset = 0;
}

int Comm::TakeReceived(BYTE* buffer, int length) {
    const int kept = std::min(length, m_kept.GetLength() - m_keptOffset);
    if (kept > 0) {
        std::memcpy(buffer, m_kept.GetData() + m_keptOffset, static_cast<size_t>(kept));
        m_keptOffset += kept;
        if (m_keptOffset >= m_kept.GetLength()) {
            m_kept.Empty();
            m_keptOffset = 0;
        }
        return kept;
    }
    return m_receive.TakeData(buffer, length);
}

int Comm::ReceivePackets(BYTE* buffer, int length, DWORD timeout, DWORD interval) {
    if (length <= 0) return 0;
    Osc_Lock hold(m_receiveLock);
    const Utl_Interval started;
    int received = 0;
    for (;;) {
        for (int taken; received < length && (taken = TakeReceived(buffer + received, length - received)) > 0;)
            received += taken;
        if (received >= length) return received;
        DWORD left = started.Remaining(timeout);
        // Once data came, the interval bounds the wait for more.
        if (received > 0) left = std::min(left, interval);
        if (left < 1) return received;
        if (!m_receive.ReadUntilData(*m_pCommBase, left, interval)) return received;
    }
}

int Comm::SendPackets(const BYTE* data, int length, DWORD timeout) { return m_sendPacket.Append(data, length, timeout); }

void Comm::KeepAcceptedData() {
    const int left = m_receive.GetDataLeft();
    if (left <= 0) return;
    const int needed = m_kept.GetLength() + left;
    if (needed > m_kept.GetCapacity()) m_kept.Reserve(std::max(needed, 2 * m_kept.GetCapacity()));
    BYTE* end = m_kept.GetBuffer(needed) + m_kept.GetLength();
    m_kept.SetLength(m_kept.GetLength() + m_receive.TakeData(end, left));
}

void Comm::ReadForAcks(DWORD timeout) {
    if (!m_receiveLock.TryLock()) {
        // A reader is at it and sees the acknowledgements.
        ::WaitForSingleObject(m_sendPacket.GetAllDeliveredEvent(), timeout);
        return;
    }
    Osc_Lock hold(m_receiveLock, Osc_Lock::kAlreadyHeld);
    KeepAcceptedData();
    if (m_kept.GetLength() - m_keptOffset >= kLongestKeptData) {
        hold.Unlock();
        ::WaitForSingleObject(m_sendPacket.GetAllDeliveredEvent(), timeout);
        return;
    }
    if (m_receive.ReadUntilData(*m_pCommBase, timeout, timeout)) KeepAcceptedData();
}

bool Comm::FlushPackets(DWORD timeout) {
    const Utl_Interval started;
    const DWORD kStepMs = 10;
    for (;;) {
        if (::WaitForSingleObject(m_sendPacket.GetAllDeliveredEvent(), 0) == WAIT_OBJECT_0) return true;
        const DWORD left = started.Remaining(timeout);
        if (left == 0) return false;
        // Nothing more arrives once the sender has ended.
        if (m_stopped) EXC_THROW(new Exc_Communication_Error);
        ReadForAcks(std::min(left, kStepMs));
    }
}
