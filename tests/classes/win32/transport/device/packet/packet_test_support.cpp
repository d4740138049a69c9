/*
 * Turns bytes into comparable text, wires two communications objects to one fake line, and drains
 * one of them until enough bytes came or the line went quiet.
 */
#include "packet_test_support.h"

namespace kv_test {

std::string Hex(const Bytes& bytes) {
    std::string text;
    char hex[4];
    for (BYTE b : bytes) {
        snprintf(hex, sizeof hex, "%02X ", b);
        text += hex;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

Line_Pair::Line_Pair(const Line_Damage& damage, unsigned seed, const Comm_Packet_Timing& times) : line(damage, seed) {
    a.SetPacketTiming(times);
    b.SetPacketTiming(times);
    a.AttachDevice(line.NewEnd(0));
    b.AttachDevice(line.NewEnd(1));
}

Bytes ReceiveUpTo(Comm& comm, size_t count, DWORD quietMs) {
    Bytes received;
    BYTE buffer[4096];
    while (received.size() < count) {
        // Asking for no more than is still missing leaves later bytes for the next call: with 5000
        // wanted, the reads ask for at most 4096, then the remainder.
        const int n = comm.Receive(buffer, static_cast<int>(std::min(sizeof buffer, count - received.size())), quietMs, 10);
        if (n == 0) break;
        received.insert(received.end(), buffer, buffer + n);
    }
    return received;
}

}  // namespace kv_test
