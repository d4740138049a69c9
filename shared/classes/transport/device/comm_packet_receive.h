// Comm_Packet_Receive: the receive side of the packet layer. It reads the device, finds the
// frames (comm_frame.h) in what arrives, accepts data frames strictly in order, notes the
// acknowledgements the peer sends, and keeps what the sender thread must know to acknowledge
// and retransmit.
//
// Acceptance rules:
// - A frame whose CRC does not match is dropped without a trace; the peer sends it again.
// - A data frame is accepted only at exactly the expected sequence number; the expected
//   number then moves past its data. A repeated or out-of-order data frame is dropped and
//   asks for an acknowledgement at the sender's next look (the acknowledgement-due mark moves
//   one acknowledgement delay ahead, which the sender reads as overdue).
// - Every data frame starts the acknowledgement delay when no acknowledgement is owed yet.
// - An acknowledgement frame becomes the last acknowledgement number; the same number twice
//   in a row sets the duplicate flag (the sender then retransmits at once). Whether the
//   number is plausible is the sender's to judge (comm_ack_queue.h).
// - More than a frame's worth of bytes without a frame end (2055) is dropped and asks for an
//   acknowledgement, so the peer learns where to resume.
//
// Threads: the reader (the thread in Comm::Receive) parses and hands out data; the sender
// thread reads the expected number, the last acknowledgement number, the duplicate flag and
// the acknowledgement-due mark at any time, and clears the mark and the flag. Those four are
// atomic; everything else belongs to the reader.
#pragma once

#include <afx.h>

#include <atomic>

#include "classes/transport/device/comm_clock.h"
#include "classes/transport/device/comm_packet.h"

class Comm_Base;

class Comm_Packet_Receive : public Comm_Packet {
public:
    static constexpr int kRawBufferSize = 4110;                   // one device read
    static constexpr int kAssemblySize = Comm_Frame::kMaxUnescaped;  // 2055: one whole frame
    // Parser states.
    static constexpr int kStateNormal = 100;
    static constexpr int kStateAfterEscape = 101;
    // The last acknowledgement number before any arrived.
    static constexpr DWORD kNoAck = 0xFFFFFFFF;

    explicit Comm_Packet_Receive(const Comm_Clock& clock, DWORD ackDelayMs = 1000);

    // Empties the whole receive state (no data, no bytes, expected 0, no acknowledgement
    // seen or owed), then the packet. advance is passed to the packet.
    void Reset(bool advance) override;
    // An empty receive state (Reset) that expects the peer's stream from the offset on: the
    // layer goes on with a line another receive state had been reading.
    void ResetAt(DWORD expected);
    void SetAckDelay(DWORD ms) { m_ackDelayMs = ms; }

    // ---- The reader ---------------------------------------------------------------------
    // Parses the device bytes not parsed yet; true, with the frame's data ready to hand out,
    // once a data frame is accepted (the bytes after it wait for the next call).
    bool ParseReceived();
    // Puts bytes in as if one device read had brought them (for tests of the parser); only
    // while every earlier byte has been parsed. Returns the count taken (at most the raw
    // buffer's size).
    int PutReceived(const BYTE* bytes, int count);
    // Parses, and reads the device while nothing is accepted, until a data frame is accepted
    // (true) or the time-out passes (false). The device is read with the time left and the
    // interval; a read that brings nothing ends it.
    bool ReadUntilData(Comm_Base& device, DWORD timeoutMs, DWORD intervalMs);
    // Data of the accepted frame not handed out yet.
    bool HasData() const { return m_hasData; }
    int GetDataLeft() const { return m_hasData ? GetData().GetLength() - m_readOffset : 0; }
    // Copies up to wanted bytes of the accepted frame's data; 0 once it is used up.
    int TakeData(BYTE* buffer, int wanted);
    // Appends what was read from the device and not parsed into a frame yet to bytes, and
    // forgets it: the bytes of a frame begun (escaped again where they must be) and the
    // device bytes after them. Another receive state given these bytes parses what this one
    // would have.
    void TakeUnparsed(Gfc_Buffer& bytes);

    // ---- The sender thread (any thread) ---------------------------------------------------
    DWORD GetExpectedSequence() const { return m_expected; }
    DWORD GetLastAck() const { return m_lastAck; }
    bool HasDuplicateAck() const { return m_duplicateAck; }
    // Reads and clears the duplicate flag.
    bool TakeDuplicateAck() { return m_duplicateAck.exchange(false); }
    // The tick since which an acknowledgement is owed; 0 when none is.
    DWORD GetAckDueMark() const { return m_ackDue; }
    // True, with the mark cleared, when an acknowledgement must go out now: one is owed and
    // the delay has passed (a mark ahead of the clock counts as passed), or force is set.
    // The caller then sends the expected number, read after this call.
    bool ClaimAckDue(bool force);

private:
    // A frame ended with the last byte assembled; true when it was an accepted data frame.
    bool FrameEnded();
    // Owes an acknowledgement from now on, unless one is owed already.
    void StartAckDelay();
    // Makes an acknowledgement due at the sender's next look.
    void RequestAckNow();

    const Comm_Clock& m_clock;
    DWORD m_ackDelayMs;

    bool m_hasData = false;
    int m_readOffset = 0;
    BYTE m_raw[kRawBufferSize];
    int m_rawPosition = 0;
    int m_rawCount = 0;
    BYTE m_assembly[kAssemblySize];
    int m_assemblyLength = 0;
    int m_state = kStateNormal;

    std::atomic<DWORD> m_expected{0};
    std::atomic<DWORD> m_lastAck{kNoAck};
    std::atomic<DWORD> m_ackDue{0};
    std::atomic<bool> m_duplicateAck{false};
};
