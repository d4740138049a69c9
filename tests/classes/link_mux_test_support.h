// Two link multiplexers joined back to back in one thread, as two PCs' links would be by their
// send and receive threads: each packet one end hands out is written to a byte string (what
// would cross the connection) and delivered to the other end. Start ticks are chosen by the
// test, and the ticks a tied bid takes next come from a list.
#pragma once

#include <deque>
#include <sstream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/transport/link/link_multiplexer.h"

namespace kv_test {

class TestMux : public LinkMultiplexer {
public:
    explicit TestMux(DWORD startTick) { SetStartTick(startTick); }
    std::deque<DWORD> nextTicks;

protected:
    DWORD ReadTickCounter() override {
        if (nextTicks.empty()) return LinkMultiplexer::ReadTickCounter();
        const DWORD tick = nextTicks.front();
        nextTicks.pop_front();
        return tick;
    }
};

// Moves everything `from` has to send to `to`; returns the bytes as they crossed.
inline std::string Carry(LinkMultiplexer& from, LinkMultiplexer& to) {
    std::string wire;
    while (LinkPacket* packet = from.NextPacketToSend(0)) {
        std::ostringstream bytes;
        packet->Write(bytes);
        wire += bytes.str();
        if (!to.DeliverPacket(packet, 0)) delete packet;
    }
    return wire;
}

// Carries both ways until neither end has anything left to send.
inline void Settle(LinkMultiplexer& a, LinkMultiplexer& b) {
    for (int round = 0; round < 100; ++round)
        if (Carry(a, b).empty() && Carry(b, a).empty()) return;
}

// The bytes of a packet on the stream.
inline std::string OnWire(int channel, const std::string& payload) {
    std::string bytes;
    bytes += static_cast<char>(channel + 0x20);
    bytes += static_cast<char>(payload.size() & 0xFF);
    bytes += static_cast<char>((payload.size() >> 8) & 0xFF);
    return bytes + payload;
}

// Hands the end a control packet as if the peer had sent it.
inline void DeliverControl(LinkMultiplexer& mux, const std::string& text) {
    LinkPacket* packet = new LinkPacket(1);
    packet->Append(text.data(), static_cast<int>(text.size()));
    mux.DeliverPacket(packet, 0);
}

// Collects what is written to the process exception log while it lives.
class CapturedLog {
public:
    CapturedLog() : m_previous(Exc_Exception::SetLogStream(&m_log)) {}
    ~CapturedLog() { Exc_Exception::SetLogStream(m_previous); }
    std::string Text() const { return m_log.str(); }
    void Clear() { m_log.str(""); }

private:
    std::ostringstream m_log;
    std::ostream* m_previous;
};

}  // namespace kv_test
