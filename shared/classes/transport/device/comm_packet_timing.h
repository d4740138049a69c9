// The times of the packet layer. The defaults are the protocol's own: a modem line runs with
// them, and the peer expects nothing else. Tests shorten them so that time-outs pass in
// milliseconds; nothing on the wire depends on them.
#pragma once

#include <afx.h>

struct Comm_Packet_Timing {
    // Received data is acknowledged at the latest this long after the first frame that is
    // not yet acknowledged arrived.
    DWORD ackDelayMs = 1000;
    // Retransmission time-out and round-trip deviation before the first round-trip sample.
    long initialRtoMs = 2000;
    long initialDeviationMs = 1000;
    // Least retransmission time-out. The protocol has none (0): with its one-second
    // acknowledgement delay the measured round trip keeps the time-out at seconds. Tests that
    // shorten the acknowledgement delay over a line that loses nothing set one, or a side that
    // a loaded machine pauses for a few seconds is taken for a peer that stopped answering.
    long minimumRtoMs = 0;
    // Longest wait of the sender thread between two looks at its work.
    DWORD senderWakeMs = 250;
};
