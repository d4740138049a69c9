// A one-way transfer between two communications objects run the way the link runs them, for
// tests and benchmarks of the packet layer: a writer thread sends the data in pieces and
// flushes, a reader thread on the sending side keeps receiving (the packet layer sees the
// peer's acknowledgements only through reads), and the calling thread receives until
// everything arrived, a failure is reported or the patience ran out; it goes on reading until
// the writer's flush is over, so that frames resent at the end are acknowledged.
#pragma once

#include <windows.h>

#include <vector>

#include "classes/transport/device/comm_packet_timing.h"

class Comm;

namespace kv_test {

struct Transfer_Result {
    std::vector<BYTE> received;
    bool senderFailed = false;    // the sending side reported a failure
    bool receiverFailed = false;  // the receiving side did
    bool flushed = false;         // the sender's Flush saw everything acknowledged
    DWORD elapsedMs = 0;          // until the flush was over
};

Transfer_Result Transfer(Comm& from, Comm& to, const std::vector<BYTE>& data, DWORD patienceMs);

// One side of an exchange between two processes, both ways at once: a writer thread sends
// the data in pieces and flushes, while the calling thread receives until `expected` bytes
// arrived and the writer is done (its reads carry the acknowledgements the flush waits for).
struct Exchange_Result {
    std::vector<BYTE> received;
    bool flushed = false;  // the peer acknowledged everything sent
    bool failed = false;   // a transfer reported a failure
};
Exchange_Result ExchangeBothWays(Comm& comm, const std::vector<BYTE>& data, size_t expected, DWORD patienceMs);

// The protocol's times shrunk so that delays and time-outs pass in milliseconds; nothing on
// the wire depends on them.
Comm_Packet_Timing ShortPacketTimes();

// The short times for two processes across a line: a floor of one second on the
// retransmission time-out, so that a few seconds in which a loaded machine runs neither side
// (nor the line between them) are not taken for a peer that stopped answering.
Comm_Packet_Timing TwoProcessPacketTimes();

// Seeded random bytes.
std::vector<BYTE> RandomBytes(size_t size, unsigned seed);

}  // namespace kv_test
