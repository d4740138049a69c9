// LinkPacket: the unit that the multiplexed link carries over a connection's stream: the
// payload of one channel, at most 2048 bytes.
//
// On the stream (raw bytes, no escaping):
//     offset 0  1 byte   channel number + 0x20
//     offset 1  1 byte   payload length, low byte
//     offset 2  1 byte   payload length, high byte
//     offset 3  length   payload
// Channel numbers: 0 = not yet numbered (never sent), 1 = the control channel, 2 to 94 =
// numbered by the link, so the first byte is always printable (0x21 to 0x7E).
//
// A packet is owned by one thread at a time (the writer that fills it, the channel's queue,
// the link's send or receive thread); it has no lock of its own.
#pragma once

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"

class LinkPacket {
public:
    // The most payload one packet carries, and the most a received header may announce.
    static constexpr int MaxPayload = 2048;
    // Added to the channel number in the first header byte.
    static constexpr int ChannelOffset = 0x20;
    static constexpr int HeaderLength = 3;

    explicit LinkPacket(int channel = 0);
    virtual ~LinkPacket();
    LinkPacket(const LinkPacket&) = delete;
    LinkPacket& operator=(const LinkPacket&) = delete;

    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }
    int GetLength() const { return m_payload.GetLength(); }
    unsigned GetReadPosition() const { return m_readPosition; }
    const Gfc_Buffer& GetPayload() const { return m_payload; }

    // Copies as much of count bytes as still fits (up to MaxPayload) to the end of the
    // payload; returns how many. Null data throws Exc_Bad_Parameter.
    int Append(const void* data, int count);
    // Copies up to count bytes from the read position; consume moves the read position past
    // them. Returns how many. A null destination throws Exc_Bad_Parameter.
    int Take(void* destination, int count, bool consume);
    bool IsFull() const { return m_payload.GetLength() == MaxPayload; }
    bool IsEmpty() const { return m_readPosition == static_cast<unsigned>(m_payload.GetLength()); }

    // Writes the header and the payload, flushing after each. A stream that fails throws
    // Exc_Communication_Error.
    void Write(std::ostream& os) const;
    // The same bytes, appended to the end of wire: a sender with more packets ready gathers
    // them and writes them to its stream at once.
    void AppendTo(Gfc_Buffer& wire) const;
    // Reads one packet: the header, then exactly the announced number of payload bytes; the
    // read position starts at 0. A stream that ends or fails early, or a header announcing
    // more than MaxPayload bytes (damaged or hostile input: nothing is reserved for it),
    // throws Exc_Communication_Error.
    void Read(std::istream& is);

private:
    void Header(char (&header)[HeaderLength]) const;

    int m_channel;
    unsigned m_readPosition;
    Gfc_Buffer m_payload;
};
