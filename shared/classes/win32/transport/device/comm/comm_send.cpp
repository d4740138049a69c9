/*
 * Runs the thread that owns all writing to the device. Start prepares the state and creates the
 * thread, Run drives Loop until a stop or an exception, and Finish then releases whoever still
 * waits on the Comm. Data packets, resends and acknowledgements all pass through Send into
 * WriteToDevice, so frames never interleave on the line. The receive state is shared with the
 * reader, which supplies the acknowledgements handled here.
 */
#include "classes/win32/transport/device/comm/comm_send.h"

#include <memory>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/device/packet/comm_tick_clock.h"

Comm_Send::Comm_Send() : m_queue(Comm_Tick_Clock::Instance()) { m_bAutoDelete = FALSE; }

Comm_Send::~Comm_Send() = default;

bool Comm_Send::Start(Comm* pComm) {
    m_bAutoDelete = FALSE;
    if (!pComm) return false;
    m_pComm = pComm;
    // The new thread reads all of this state, so it is set before CreateThread.
    m_stop = false;
    m_firstWrite = true;
    m_frame.Empty();
    m_ack = Comm_Packet_Ack();
    m_queue.SetTiming(pComm->m_timing);
    m_queue.Clear();
    SetName("Comm_Send");
    const bool headsItsFamily = dynamic_cast<Thd_Base*>(AfxGetThread()) == nullptr;
    if (CreateThread(headsItsFamily)) return true;
    m_pComm = nullptr;
    return false;
}

// Only the flag is set and no event is signalled, so an idle Loop may notice it as late as one
// senderWakeMs afterwards.
void Comm_Send::Stop() { m_stop = true; }

int Comm_Send::Run() {
    try {
        Loop();
        // Asked to stop: a last acknowledgement of everything received, and a bounded wait
        // for the device to send it. Writes run again for it.
        m_stop = false;
        CheckDelayedAck(true);
        m_pComm->m_pCommBase->WaitForSendComplete(kFinalSendWaitMs);
    } catch (CException* e) {
        EXC_END(e);
    }
    Finish();
    return 0;
}

void Comm_Send::Loop() {
    Comm_Packet_Send& out = m_pComm->m_sendPacket;
    Comm_Packet_Receive& in = m_pComm->m_receive;
    const DWORD wakeMs = m_pComm->m_timing.senderWakeMs;
    while (!m_stop) {
        ::WaitForSingleObject(out.GetDataReadyEvent(), wakeMs);
        if (m_stop) break;
        CheckDelayedAck(false);
        ProcessAcks();
        // Comes after ProcessAcks, so a queue emptied by the latest acknowledgement is reported in
        // the same round.
        out.SignalDeliveredIfIdle(m_queue.IsEmpty());
        if (!m_queue.CheckRetransmit(in.TakeDuplicateAck(), *this) && m_queue.HasRoom()) SendNextPacket();
    }
}

void Comm_Send::Finish() {
    // Set before Abort wakes the writers, so that they find the Comm already stopped.
    m_pComm->m_stopped = true;
    m_queue.Clear();
    m_pComm->m_sendPacket.Abort();
    m_pComm = nullptr;
}

void Comm_Send::SendNextPacket() {
    // Deleted here when the write fails before the queue took it.
    std::unique_ptr<Comm_Packet> packet(m_pComm->m_sendPacket.TakePending());
    if (!packet) return;
    Send(*packet);
    m_queue.Add(packet.release());
}

void Comm_Send::Send(Comm_Packet& packet) {
    m_frame.Empty();
    packet.AppendFrame(m_frame);
    WriteToDevice(m_frame.GetData(), m_frame.GetLength());
    // Stamped after the write, so time spent blocked in the device does not count as waiting for
    // the peer.
    packet.SetSentTick(Comm_Tick_Clock::Instance().Now());
}

void Comm_Send::WriteToDevice(const BYTE* data, int length) {
    if (m_firstWrite) {
        // Cleared before the nested call, which would otherwise recurse without end.
        m_firstWrite = false;
        static const BYTE kBareFrameEnd[] = {Comm_Frame::kEscape, Comm_Frame::kDataType};
        WriteToDevice(kBareFrameEnd, sizeof kBareFrameEnd);
    }
    if (!m_pComm || !m_pComm->m_pCommBase)
        EXC_THROW(new Exc_Invalid_State("Comm_Send::Send", "m_pComm=0 || m_pComm->m_pCommBase=0"));
    Comm_Base& device = *m_pComm->m_pCommBase;
    // Zero writes during a line error neither count nor reset the count: two zeros, a line error,
    // then three zeros throw.
    int zeroWrites = 0;
    while (!m_stop && length > 0) {
        const int written = device.Write(data, length, kWriteTimeoutMs);
        if (written > 0) {
            data += written;
            length -= written;
            zeroWrites = 0;
        } else if (!device.HasLineError() && ++zeroWrites >= kZeroWriteLimit) {
            EXC_THROW(new Exc_Communication_Error);
        }
    }
}

void Comm_Send::CheckDelayedAck(bool force) {
    Comm_Packet_Receive& in = m_pComm->m_receive;
    if (!in.ClaimAckDue(force)) return;
    m_ack.SetSequence(in.GetExpectedSequence());
    Send(m_ack);
}

void Comm_Send::ProcessAcks() { m_queue.ProcessAck(m_pComm->m_receive.GetLastAck()); }

bool Comm_Send::ResendInterrupted() { return m_stop || m_pComm->m_receive.HasDuplicateAck(); }
