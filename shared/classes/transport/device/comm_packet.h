// Comm_Packet: one frame of the packet layer as an object (the frame's bytes are described in
// comm_frame.h): its sequence number (the stream offset of its first data byte), its data,
// CRC and type, and the tick at which it was last sent. Comm_Packet_Ack is the
// acknowledgement: no data, its sequence number the next offset its sender expects (every
// byte below it has arrived).
//
// The send side (win32/comm_packet_send.h, win32/comm_send.h) and the receive side
// (comm_packet_receive.h) derive their state from it.
#pragma once

#include <afx.h>

#include "classes/transport/device/comm_frame.h"
#include "classes/base/gfcbuffr.h"

class Comm_Packet {
public:
    // Added to the data's allocated size in the acknowledgement queue's window count.
    static constexpr int kCostOverhead = 32;

    // Sequence 0, no data, CRC 0, a data frame, sent at tick 0.
    Comm_Packet() = default;
    Comm_Packet(const Comm_Packet&) = default;
    Comm_Packet& operator=(const Comm_Packet&) = default;
    virtual ~Comm_Packet();

    // Empties the data (keeping its storage) and clears the CRC. advance: the sequence number
    // moves past the data it had (the next packet of the stream); else it becomes 0.
    virtual void Reset(bool advance);
    // What the packet counts against the acknowledgement queue's window: the data's
    // allocated size (not its length) plus kCostOverhead.
    virtual int GetCost() const { return m_data.GetCapacity() + kCostOverhead; }

    DWORD GetSequence() const { return m_sequence; }
    void SetSequence(DWORD sequence) { m_sequence = sequence; }
    // The stream offset after the packet's data.
    DWORD GetEnd() const { return m_sequence + static_cast<DWORD>(m_data.GetLength()); }
    const Gfc_Buffer& GetData() const { return m_data; }
    Gfc_Buffer& GetData() { return m_data; }
    WORD GetCrc() const { return m_crc; }
    void SetCrc(WORD crc) { m_crc = crc; }
    BYTE GetType() const { return m_type; }
    void SetType(BYTE type) { m_type = type; }
    bool IsData() const { return m_type == Comm_Frame::kDataType; }
    DWORD GetSentTick() const { return m_sentTick; }
    void SetSentTick(DWORD tick) { m_sentTick = tick; }

    // The CRC the fields call for.
    WORD ComputeCrc() const;
    // Stores the CRC the fields call for, then appends the escaped frame to out.
    void AppendFrame(Gfc_Buffer& out);
    // Takes the fields from an unescaped frame (sequence, data, CRC, type). False, with the
    // packet unchanged, when the length cannot be a frame's (below 7, or more data than a
    // frame carries).
    bool SplitFrame(const BYTE* frame, int length);

protected:
    explicit Comm_Packet(BYTE type) : m_type(type) {}

private:
    DWORD m_sequence = 0;
    Gfc_Buffer m_data;
    WORD m_crc = 0;
    BYTE m_type = Comm_Frame::kDataType;
    DWORD m_sentTick = 0;
};

class Comm_Packet_Ack : public Comm_Packet {
public:
    Comm_Packet_Ack() : Comm_Packet(Comm_Frame::kAckType) {}
    // An acknowledgement of everything below the sequence number.
    explicit Comm_Packet_Ack(DWORD expected) : Comm_Packet(Comm_Frame::kAckType) { SetSequence(expected); }
};
