// Helpers of the packet layer tests: short times and two communications objects over a fake
// line (the transfer itself is support/comm_transfer.h).
#pragma once

#include <string>
#include <vector>

#include "classes/win32/transport/device/comm/comm.h"
#include "support/comm_fake_line.h"
#include "support/comm_transfer.h"

namespace kv_test {

using Bytes = std::vector<BYTE>;

std::string Hex(const Bytes& bytes);

// Two communications objects joined by a fake line: a at end 0, b at end 1.
struct Line_Pair {
    Fake_Line line;
    Comm a, b;
    explicit Line_Pair(const Line_Damage& damage = Line_Damage(), unsigned seed = 1,
                       const Comm_Packet_Timing& times = ShortPacketTimes());
};

// Receives until `count` bytes came or nothing came for `quietMs`.
Bytes ReceiveUpTo(Comm& comm, size_t count, DWORD quietMs);

}  // namespace kv_test
