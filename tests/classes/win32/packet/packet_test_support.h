// Helpers of the packet layer tests: short times, two communications objects over a fake
// line, and a transfer that runs a writer, the writer's acknowledgement reader and the
// receiver the way the link does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/win32/comm.h"
#include "support/comm_fake_line.h"

namespace kv_test {

using Bytes = std::vector<BYTE>;

// The protocol's times shrunk so that delays and time-outs pass in milliseconds.
Comm_Packet_Timing ShortTimes();

Bytes RandomBytes(size_t size, unsigned seed);
std::string Hex(const Bytes& bytes);

// Two communications objects joined by a fake line: a at end 0, b at end 1.
struct Line_Pair {
    Fake_Line line;
    Comm a, b;
    explicit Line_Pair(const Line_Damage& damage = Line_Damage(), unsigned seed = 1,
                       const Comm_Packet_Timing& times = ShortTimes());
};

struct Transfer_Result {
    Bytes received;
    bool senderFailed = false;    // the sending side reported a failure
    bool receiverFailed = false;  // the receiving side did
    bool flushed = false;         // the sender's Flush saw everything acknowledged
};

// Sends data from one object to the other: a writer thread sends it in pieces and flushes,
// a reader thread on the sending side keeps receiving (so acknowledgements are seen), and
// the calling thread receives until everything arrived, a failure is reported or the
// patience ran out; it goes on reading until the writer's flush is over.
Transfer_Result Transfer(Comm& from, Comm& to, const Bytes& data, DWORD patienceMs);

// Receives until `count` bytes came or nothing came for `quietMs`.
Bytes ReceiveUpTo(Comm& comm, size_t count, DWORD quietMs);

}  // namespace kv_test
