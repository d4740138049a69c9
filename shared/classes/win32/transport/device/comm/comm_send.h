// Comm_Send: the sender thread of a communications object over an unreliable device. It cuts
// what the writers put into the send packet into data packets, frames and writes them, keeps
// them in the acknowledgement queue until the peer acknowledges them, retransmits with
// back-off (or at once on a duplicate acknowledgement), and acknowledges what the reader
// accepted, at the latest one acknowledgement delay after the first unacknowledged frame.
//
// Each round of its loop (at least every sender-wake interval, sooner when a writer adds
// data): send an acknowledgement when one is due, free what the last acknowledgement covers,
// signal all-delivered when nothing is pending or queued, then retransmit when due, else send
// the next packet while the window has room.
//
// It ends on a stop request (after a last acknowledgement of everything received and a wait
// of at most 5 s for the device to send it) or on a failure: no answer through ten back-offs,
// five zero-byte writes in a row without a line error, a device failure. Either way it marks
// the Comm stopped (its next Receive or Send throws), empties the queue and releases waiting
// writers with 0. The first frame after a start is preceded by a bare frame end "~}", which
// closes whatever partial frame the peer holds.
//
// Threads: Start, Stop and WaitForDeath from the Comm's owner (Stop from any thread); the rest
// runs on the thread. The Comm's device is written only here and read only by its reader.
#pragma once

#include <atomic>

#include "classes/transport/device/comm_ack_queue.h"
#include "classes/transport/device/comm_packet.h"
#include "classes/win32/base/thd_work.h"

class Comm;

class Comm_Send : public Thd_Worker, private Comm_Resender {
public:
    // Zero-byte writes in a row (without a line error) that end the connection.
    static constexpr int kZeroWriteLimit = 5;
    static constexpr DWORD kWriteTimeoutMs = 250;
    static constexpr DWORD kFinalSendWaitMs = 5000;

    Comm_Send();
    ~Comm_Send() override;

    // Starts the thread for the Comm (which must outlive it); false without a Comm or when
    // the thread cannot be made. It joins the calling thread's family when that is a
    // thread of the framework, else it heads its own.
    bool Start(Comm* pComm);
    // Asks the thread to end soon; it does not wait.
    void Stop() override;
    int Run() override;

private:
    void Loop();
    void Finish();
    // Frames the packet, writes it and stamps its send time.
    void Send(Comm_Packet& packet);
    void WriteToDevice(const BYTE* data, int length);
    void CheckDelayedAck(bool force);
    void ProcessAcks();
    void SendNextPacket();

    // Comm_Resender
    void Resend(Comm_Packet& packet) override { Send(packet); }
    bool ResendInterrupted() override;
    void BetweenResends() override { CheckDelayedAck(false); }

    std::atomic<bool> m_stop{false};
    // Owned by the thread while it runs:
    bool m_firstWrite = true;
    Gfc_Buffer m_frame;  // scratch frame
    Comm* m_pComm = nullptr;
    Comm_Ack_Queue m_queue;
    Comm_Packet_Ack m_ack;
};
